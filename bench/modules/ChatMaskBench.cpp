// A world chat broadcast of 255 lines masked against 2,000 words, beside a bare
// pass of std::string::find of every word over the same 255 texts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
#include "config/texts.h"
#include "modules/chat/Chat_Set.h"
#include "support/SideBySide.h"

namespace {

constexpr int kLines = 255;
constexpr int kWords = 2000;

std::string word(int i) { return "w" + std::to_string(i * 7919 % 100000) + "x"; }

// A 60-byte line holding two of the words.
std::string lineText(int i) { return "hello there " + word(i % kWords) + " and " + word((i * 13) % kWords) + " bye"; }

void loadWords()
{
    Config::MaskWordInfo mask;
    mask.id = 1;
    // A table vector holds at most 255 entries: eight groups of 250 words.
    mask.groups.resize(kWords / 250);
    for (int i = 0; i < kWords; ++i) mask.groups[size_t(i / 250)].words.push_back({ClientString(word(i).c_str())});
    MaskWordInfoReader* reader = Tarvik::Module<MaskWordInfoReader>::create();
    std::string bytes = Config::Codec::writeTable(std::vector<Config::MaskWordInfo>{mask});
    reader->clearData();
    reader->load(bytes.data(), bytes.size(), MaskWordInfoReader::FileName);
}

void BM_MaskWorldBroadcast(benchmark::State& state)
{
    loadWords();
    std::vector<Proto::PlayerChatInfo> lines(kLines);
    std::vector<std::string> texts;
    for (int i = 0; i < kLines; ++i) {
        lines[i].playerId = uint32_t(i);
        lines[i].nickname = "N";
        lines[i].content.units.resize(1);
        texts.push_back(lineText(i));
        lines[i].content.units[0].text = texts.back();
    }
    std::vector<std::string> words;
    for (int i = 0; i < kWords; ++i) words.push_back(word(i));
    Chat_Set* chat = Chat_Set::getInstance();
    chat->init();
    benchsupport::sideBySide(
        state, [&] { chat->Chat_Set_SC_WorldChat_Brd(lines); },
        [&] {
            size_t found = 0;
            for (const std::string& t : texts)
                for (const std::string& w : words) found += t.find(w) != std::string::npos;
            benchmark::DoNotOptimize(found);
        },
        benchsupport::Goal::none());
    Tarvik::Module<MaskWordInfoReader>::m_instance->clearData();
}
BENCHMARK(BM_MaskWorldBroadcast)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

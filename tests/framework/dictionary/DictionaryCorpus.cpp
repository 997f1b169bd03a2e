/*
 * Builds the sample messages that the dictionary tests learn from, and one dictionary learned from
 * them. Simulator replies come first and text lines after them, in a fixed order, because learning
 * depends on the order of its input. LearnedDictionary then counts the whole corpus in each
 * generation, writes the result as entries and derives the trie from those, so both forms share
 * the same indices.
 */
#include "dictionary/DictionaryCorpus.h"

#include <fstream>
#include <sstream>

#include <cstdlib>

#include "framework/dictionary/HalveryCounting.h"
#include "tools/gateway-sim/Scenario.h"

namespace dictionarytest {

namespace {

void addReply(std::vector<Bytes>& out, const gatewaysim::Reply& reply)
{
    // The id goes in front with its low byte first: id 0x0102 gives 02 01, then the payload.
    Bytes message{uint8_t(reply.id), uint8_t(reply.id >> 8)};
    message.insert(message.end(), reply.payload.begin(), reply.payload.end());
    out.push_back(message);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing or empty file yields an empty string and no error, so it adds no messages.
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::vector<Bytes> corpusMessages()
{
    std::vector<Bytes> out;
    gatewaysim::Scenario scenario;
    std::string error;
    std::string path = std::string(KELM_SOURCE_DIR) + "/tools/gateway-sim/scenarios/login-road.txt";
    if (scenario.load(path, error)) {
        for (const gatewaysim::Reply& reply : scenario.onOpen())
            addReply(out, reply);
        // The counter is wider than an id because a 16-bit one would wrap at 65535 and never end
        // the loop.
        for (uint32_t id = 0; id < 65536; ++id)
            if (const std::vector<gatewaysim::Reply>* replies = scenario.repliesTo(uint16_t(id)))
                for (const gatewaysim::Reply& reply : *replies)
                    addReply(out, reply);
    }
    // Texts: the scenario's own lines and a fixed page of the project's prose (a
    // copy of its front page, so that editing the README changes nothing learned
    // here), a line a message.
    for (const std::string& file :
         {path, std::string(KELM_SOURCE_DIR) + "/tests/framework/dictionary/corpus-prose.txt"}) {
        std::istringstream lines(readFile(file));
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty())
                out.push_back(Bytes(line.begin(), line.end()));
    }
    return out;
}

LearnedDictionary::LearnedDictionary() : entry(65536)
{
    // Seeds the process-wide drand48 sequence before any learning, which also restarts it for
    // other users in the same process.
    srand48(2026);
    Halvery::DictonaryGenerator_16bitCompress processor;
    processor.setCollectionWeight(4096);
    processor.initialReset();
    processor.setEnvolingLemmaCountPerGeneration(400);
    std::vector<Bytes> corpus = corpusMessages();
    for (int generation = 0; generation < 2; ++generation) {
        for (const Bytes& message : corpus)
            processor.evolvingCount(message.data(), int(message.size()));
        processor.proceedGeneration();
    }
    processor.outputLastGenerationDictionary(entry);
    // Needs the filled entries, so it comes after the output step.
    processor.convertToTree(entry, tree);
}

LearnedDictionary::~LearnedDictionary() = default;

} // namespace dictionarytest

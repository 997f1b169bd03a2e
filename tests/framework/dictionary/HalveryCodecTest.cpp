/*
 * Tests the Halvery dictionary coder from single codes up to learned dictionaries. An entry
 * dictionary maps an index to its word for decoding, a tree maps words to indices for encoding,
 * and a strategy decides how an index is written as bytes. Generators learn words by counting
 * messages and then proceeding to the next generation, and reports carry counts or a generation's
 * changes between processors. Learning draws on the process-wide drand48 sequence, so tests that
 * need repeatable results seed it first. The closing tests feed in random and cut input and accept
 * only known results.
 */
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dictionary/DictionaryCorpus.h"
#include "framework/dictionary/HalveryCounting.h"
#include "log/LogCapture.h"

using namespace Halvery;
using dictionarytest::Bytes;

namespace {

const uint8_t* bytesOf(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// The 256 one-byte lemmas and "ab" as 256.
void baseWithAb(BaseEntryDictionary& entry)
{
    for (int b = 0; b < 256; ++b) {
        uint8_t byte = uint8_t(b);
        entry.addLemma(b, &byte, 1);
    }
    // Takes the first index after the single bytes, so a code for "ab" cannot be mistaken for one
    // of a plain byte.
    entry.addLemma(256, bytesOf("ab"), 2);
}

TEST(HalveryCodecTest, SixteenBitCodesOfTheLongestMatches)
{
    Strategy_WordCompress strategy;
    BaseProcessor processor(strategy);
    BaseEntryDictionary entry(65536);
    BaseTreeDictionary tree;
    baseWithAb(entry);
    ASSERT_TRUE(processor.convertToTree(entry, tree));
    uint8_t code[16];
    // The longest match "ab" is index 256, written low byte first as 00 01, and "c" is 99, written
    // as 63 00. Three bytes of text become four bytes of code.
    ASSERT_EQ(processor.encode(tree, bytesOf("abc"), 3, code, sizeof code), 4);
    EXPECT_EQ(Bytes(code, code + 4), (Bytes{0x00, 0x01, 0x63, 0x00}));
    uint8_t plain[4];
    ASSERT_EQ(processor.decode(entry, code, 4, plain, 4), 3);
    EXPECT_EQ(std::string(plain, plain + 3), "abc");
    // One byte of the output must stay free.
    EXPECT_EQ(processor.decode(entry, code, 4, plain, 3), -1);
    // Codes that do not fit, a cut code, an index without a word.
    EXPECT_EQ(processor.encode(tree, bytesOf("abc"), 3, code, 3), -1);
    EXPECT_EQ(processor.decode(entry, code, 3, plain, 4), -1);
    // These bytes are index 0x2710, or 10,000; it is inside the dictionary's capacity but its slot
    // is empty.
    uint8_t unknown[2] = {0x10, 0x27};
    EXPECT_EQ(processor.decode(entry, unknown, 2, plain, 4), -1);

    int index = -1;
    // No word continues with "z", so the match falls back to "ab" and gives its index.
    EXPECT_EQ(tree.findMaxMatchLemmaLength(bytesOf("abz"), 3, index), 2);
    EXPECT_EQ(index, 256);
    // A repeated word cannot become a tree.
    entry.addLemma(257, bytesOf("ab"), 2);
    EXPECT_FALSE(processor.convertToTree(entry, tree));
}

TEST(HalveryCodecTest, HotSixtyFourCodes)
{
    Strategy_WordWithByteHot64 strategy;
    struct Case {
        int index;
        Bytes code;
    };
    // Indices below 64 take one byte. Above that the cases fit a first byte of 64 plus (index -
    // 64) % 192 and a second of (index - 64) / 192: 300 leaves 236, which is 1 * 192 + 44, so 108
    // and 1. The largest, 49215, leaves 49151 and gives 255 and 255.
    for (const Case& c : {Case{63, {63}}, Case{64, {64, 0}}, Case{300, {108, 1}}, Case{49215, {255, 255}}}) {
        uint8_t out[2];
        int n = strategy.writeCode(c.index, out, 2);
        EXPECT_EQ(Bytes(out, out + n), c.code) << c.index;
        int back = -1;
        EXPECT_EQ(strategy.readCode(out, n, back), n);
        EXPECT_EQ(back, c.index);
    }
    int x = 0;
    // A first byte of 64 or more needs a second one. With only one byte present, readCode returns
    // 0 to say that nothing was consumed.
    uint8_t cut[1] = {200};
    EXPECT_EQ(strategy.readCode(cut, 1, x), 0);
    // 64 one-byte codes and 192 * 256 two-byte codes make 49,216 indices.
    EXPECT_EQ(strategy.limit(), 49216);
}

TEST(HalveryCodecTest, TheTrieKeepsChildrenSparseAndOrdered)
{
    BaseTreeDictionary tree;
    // "al" is a prefix of "alpha", so a lemma can sit on an inner node. The bytes 0x01 and 0xff
    // check that children are keyed by unsigned values, as 0xff would be negative in a signed
    // char.
    const char* words[] = {"zeta", "alpha", "al", "a\xff", "a\x01", "beta"};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(tree.addLemma(bytesOf(words[i]), int(strlen(words[i])), i));
    EXPECT_FALSE(tree.addLemma(bytesOf("al"), 2, 9));
    EXPECT_EQ(tree.findLemma(bytesOf("a"), 1), -1); // a path node, no lemma
    int old = -1;
    // Only the index changes, from 5 to 40; the word keeps its node and the previous index comes
    // back through the last argument.
    ASSERT_TRUE(tree.changeNodeLemmaIndex(bytesOf("beta"), 4, 40, old));
    EXPECT_EQ(old, 5);
    // Back to entries: in ascending byte order through the sparse children.
    Strategy_WordCompress strategy;
    BaseProcessor processor(strategy);
    BaseEntryDictionary entry(64);
    processor.convertToEntry(tree, entry);
    // The size is the highest used index plus one: "beta" at 40 gives 41, although only six slots
    // hold a word.
    EXPECT_EQ(entry.usedSize(), 41);
    ASSERT_NE(entry.getLemma(3), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.getLemma(3)->word()), 2), "a\xff");
    // Removing a lemma deletes the nodes only it used.
    ASSERT_TRUE(tree.removeLemma(bytesOf("alpha"), 5));
    EXPECT_EQ(tree.findLemma(bytesOf("al"), 2), 2);
    int index = -1;
    // With "alpha" gone the walk still finds "al", so two of the five bytes match.
    EXPECT_EQ(tree.findMaxMatchLemmaLength(bytesOf("alpha"), 5, index), 2);
    EXPECT_FALSE(tree.removeLemma(bytesOf("alpha"), 5));
    // Takes the tree down in part; clear must then cope with what is left.
    EXPECT_GT(tree.destoryDictionaryOfInstallment(2), 0);
    tree.clear();
    EXPECT_EQ(tree.findLemma(bytesOf("zeta"), 4), -1);
}

TEST(HalveryCodecTest, EntryDictionaryEdges)
{
    BaseEntryDictionary entry(8);
    EXPECT_FALSE(entry.addLemma(8, bytesOf("x"), 1));
    EXPECT_FALSE(entry.addLemma(0, bytesOf("x"), 0));
    // The length given is 33, one more than the longest word of 32 bytes.
    EXPECT_FALSE(entry.addLemma(0, bytesOf("0123456789012345678901234567890123"), 33));
    ASSERT_TRUE(entry.addLemma(1, bytesOf("one"), 3));
    ASSERT_TRUE(entry.addLemma(5, bytesOf("five"), 4));
    EXPECT_FALSE(entry.addLemma(5, bytesOf("again"), 5));
    // Words at 1 and 5 give 6, because empty slots below the highest word count too.
    EXPECT_EQ(entry.usedSize(), 6);
    // Slot 6 lies within the capacity but is empty, and a swap needs a word on both sides.
    EXPECT_FALSE(entry.swapLemma(1, 6));
    ASSERT_TRUE(entry.removeLemma(5));
    EXPECT_EQ(entry.usedSize(), 2); // past the trailing empty slots
    // Two times "one" makes six bytes, then the empty slot 7 stops the run, so two indices are
    // used. With room for only six bytes the second word is refused, since one output byte has to
    // stay free.
    uint16_t indices[3] = {1, 1, 7};
    uint8_t out[16];
    int used = 0, written = 0;
    entry.decodeFromLemma(indices, 3, out, sizeof out, used, written);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(written, 6);
    entry.decodeFromLemma(indices, 3, out, 6, used, written); // the second would fill the buffer
    EXPECT_EQ(used, 1);
    // Slot 1 still holds "one" and refuses the new word, yet all eight slots end up filled.
    for (int i = 0; i < 8; ++i)
        entry.addLemma(i, bytesOf("w"), 1);
    // Three words go from the top end, slots 5 to 7, which is why the size drops to 5.
    EXPECT_EQ(BaseEntryDictionary::destoryDictionaryOfInstallment(&entry, 3), 3);
    EXPECT_EQ(entry.usedSize(), 5);
    BaseEntryDictionary other(8);
    ASSERT_TRUE(entry.swap(other));
    EXPECT_EQ(entry.usedSize(), 0);
    EXPECT_EQ(other.usedSize(), 5);
}

// Every result code of the file and report operations, each from a real case.
TEST(HalveryCodecTest, ResultCodesFromRealCases)
{
    LogCapture capture;
    DictonaryGenerator_16bitCompress processor;
    processor.initialReset();
    BaseEntryDictionary small(4);
    // The file is a four-byte count, low byte first, then for each slot a length byte and the
    // word. A length of 0 stands for an empty slot, so the first case has two slots and a used
    // size of 1.
    auto import = [&](const Bytes& file, BaseEntryDictionary& into) {
        InputFromBuffer in(file.data(), file.size());
        return processor.importFromStream(in, into);
    };
    EXPECT_EQ(import({2, 0, 0, 0, 1, 'a', 0}, small), RESULT_OK);
    EXPECT_EQ(small.usedSize(), 1);
    EXPECT_EQ(import({5, 0, 0, 0}, small), RESULT_BAD_COUNT);         // above the capacity
    EXPECT_EQ(import({0xff, 0xff, 0xff, 0xff}, small), RESULT_BAD_COUNT); // negative
    EXPECT_EQ(import({1, 0, 0, 0, 33}, small), RESULT_LONG_WORD);
    EXPECT_EQ(import({2, 0, 0, 0, 3, 'a'}, small), RESULT_IO_FAILED); // cut short
    // The capacity is above 70,000, so only the strategy's own limit can refuse this count.
    BaseEntryDictionary large(131072);
    EXPECT_EQ(import({0x70, 0x11, 0x01, 0x00}, large), RESULT_OVER_LIMIT); // 70,000 > 65,536
    EXPECT_EQ(processor.loadFromFile(capture.dir() + "/missing.dict", small), RESULT_IO_FAILED);
    // The path is a directory, which cannot be opened as a file for writing.
    EXPECT_EQ(processor.saveToFile(capture.dir(), small), RESULT_IO_FAILED);

    BaseEntryDictionary twice(300);
    for (int b = 0; b < 256; ++b) {
        uint8_t byte = uint8_t(b);
        twice.addLemma(b, &byte, 1);
    }
    // The word "a" already sits at index 97, and a repeated word cannot be placed in the tree.
    twice.addLemma(256, bytesOf("a"), 1);
    EXPECT_EQ(processor.reloadFromDictionary(twice), RESULT_ADD_FAILED);
    // Brings back the 256 settled one-byte lemmas after the failed reload; the report sizes below
    // depend on them.
    processor.initialReset();

    // Count reports: short, left over, another generation, another settled count.
    uint8_t report[2048];
    int written = 0;
    ASSERT_EQ(processor.generateReportToBuffer(report, sizeof report, written), RESULT_OK);
    // Four bytes of generation, four of settled count, one byte for each of the 256 settled lemmas
    // and four for the candidate count, which is 0 here: 268 in total.
    EXPECT_EQ(written, 4 + 4 + 256 + 4);
    EXPECT_EQ(processor.sumByReportFromBuffer(report, written), RESULT_OK);
    EXPECT_EQ(processor.sumByReportFromBuffer(report, written - 1), RESULT_SHORT);
    Bytes longer(report, report + written);
    longer.push_back(0);
    // One byte left over gives the same result as one byte missing, so a report must have exactly
    // its own length.
    EXPECT_EQ(processor.sumByReportFromBuffer(longer.data(), int(longer.size())), RESULT_SHORT);
    Bytes other = Bytes(report, report + written);
    other[0] = 2;
    EXPECT_EQ(processor.sumByReportFromBuffer(other.data(), int(other.size())), RESULT_GENERATION);
    other[0] = 1;
    // Byte 5 is the second byte of the settled count, so 2 there means 512 where the processor has
    // 256.
    other[5] = 2; // 512 settled
    EXPECT_EQ(processor.sumByReportFromBuffer(other.data(), int(other.size())), RESULT_REPORT_SHAPE);
    Bytes tooMany(report, report + written);
    // The last four bytes are the candidate count, which becomes 65,535.
    tooMany[written - 4] = 0xff; // more candidates than a generation allows
    tooMany[written - 3] = 0xff;
    EXPECT_EQ(processor.sumByReportFromBuffer(tooMany.data(), int(tooMany.size())), RESULT_REPORT_SHAPE);
    EXPECT_EQ(processor.generateReportToBuffer(report, 10, written), RESULT_IO_FAILED);
}

TEST(HalveryCodecTest, AGenerationReportOfAnotherGenerationChangesNothing)
{
    DictonaryGenerator_16bitCompress processor;
    processor.initialReset();
    processor.addNewLemma(bytesOf("ab"), 2);
    // After the two four-byte numbers for generation and word count come index 256 as 00 01, the
    // length 2 and "xy", then four closing zero bytes.
    Bytes report{3, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 'x', 'y', 0, 0, 0, 0}; // generation 3, but 2 is next
    InputFromBuffer in(report.data(), report.size());
    EXPECT_EQ(processor.proceedFromGenerationReportFromStream(in), RESULT_GENERATION);
    // The refusal has to come before anything is altered: the generation, the used slots and the
    // pending "ab" are as they were.
    EXPECT_EQ(processor.generation(), 1);
    EXPECT_EQ(processor.entry().usedSize(), 257);
    EXPECT_EQ(processor.tree().findLemma(bytesOf("ab"), 2), 256);
    report[0] = 2;
    // The first stream has already been read from, so the corrected bytes need a new one.
    InputFromBuffer right(report.data(), report.size());
    EXPECT_EQ(processor.proceedFromGenerationReportFromStream(right), RESULT_OK);
    EXPECT_EQ(processor.generation(), 2);
    EXPECT_EQ(processor.tree().findLemma(bytesOf("ab"), 2), -1); // the candidate was dropped
    // The new word takes index 256, which the dropped "ab" had held.
    EXPECT_EQ(processor.tree().findLemma(bytesOf("xy"), 2), 256);
    EXPECT_EQ(processor.settledCount(), 257);
    EXPECT_FALSE(processor.removeLemma('x'));                       // never a one-byte lemma
    // Counts below zero or above the 65,536 codes of this format are refused.
    EXPECT_FALSE(processor.setEnvolingLemmaCountPerGeneration(-1));
    EXPECT_FALSE(processor.setEnvolingLemmaCountPerGeneration(70000));
    EXPECT_TRUE(processor.setEnvolingLemmaCountPerGeneration(100));
}

// Learns a dictionary over a few generations from the corpus.
template <class Generator>
void learn(Generator& processor, const std::vector<Bytes>& corpus, int generations)
{
    // The reset has to come first, since it sets up the one-byte lemmas that longer words grow
    // from. A failed ASSERT leaves only this helper, and the calling test goes on.
    processor.initialReset();
    ASSERT_TRUE(processor.setEnvolingLemmaCountPerGeneration(400));
    for (int g = 0; g < generations; ++g) {
        for (const Bytes& message : corpus)
            ASSERT_TRUE(processor.evolvingCount(message.data(), int(message.size())));
        for (const Bytes& message : corpus)
            ASSERT_TRUE(processor.countingOnly(message.data(), int(message.size())));
        // Closes the generation, so both counting passes over the corpus must be finished by now.
        ASSERT_EQ(processor.proceedGeneration(), RESULT_OK);
    }
}

Bytes exported(const BaseProcessor& processor, const BaseEntryDictionary& entry)
{
    std::vector<uint8_t> buffer(1 << 20);
    OutputToBuffer out(buffer.data(), buffer.size());
    EXPECT_EQ(processor.exportToStream(out, entry), RESULT_OK);
    // Returns only the part that was written; comparing the whole buffer would hide a difference
    // in length behind trailing zeros.
    return Bytes(buffer.begin(), buffer.begin() + long(out.written()));
}

template <class Generator>
void expectRoundTrips(Generator& processor, const std::vector<Bytes>& corpus, size_t& plainBytes, size_t& codeBytes)
{
    // Sized to the strategy's limit, so every index the format can express has a slot.
    BaseEntryDictionary entry(processor.strategy().limit());
    ASSERT_TRUE(processor.outputLastGenerationDictionary(entry));
    BaseTreeDictionary tree;
    ASSERT_TRUE(processor.convertToTree(entry, tree));
    // The caller passes the same two variables for both formats, so the sums must start again from
    // zero.
    plainBytes = codeBytes = 0;
    for (const Bytes& message : corpus) {
        // At worst each byte becomes a two-byte code, so 20,000 bytes of code are enough for
        // messages of up to 10,000 bytes.
        uint8_t code[20000], plain[20000];
        int n = processor.encode(tree, message.data(), int(message.size()), code, sizeof code);
        ASSERT_GE(n, 0);
        int m = processor.decode(entry, code, n, plain, sizeof plain);
        ASSERT_EQ(Bytes(plain, plain + m), message);
        plainBytes += message.size();
        codeBytes += size_t(n);
    }
    // Export, import, export: the same bytes.
    Bytes file = exported(processor, entry);
    // A second dictionary filled from the file must export the same bytes, which shows that empty
    // slots and the order of indices survive the trip.
    BaseEntryDictionary again(processor.strategy().limit());
    InputFromBuffer in(file.data(), file.size());
    ASSERT_EQ(processor.importFromStream(in, again), RESULT_OK);
    EXPECT_EQ(exported(processor, again), file);
}

TEST(HalveryCodecTest, ALearnedDictionaryRoundTripsTheCorpusInBothFormats)
{
    std::vector<Bytes> corpus = dictionarytest::corpusMessages();
    // Guards against a corpus that came out nearly empty, because missing source files are not
    // reported while it is built.
    ASSERT_GT(corpus.size(), 40u);
    srand48(41);
    DictonaryGenerator_16bitCompress wide;
    wide.setCollectionWeight(4096);
    learn(wide, corpus, 3);
    // The 256 one-byte lemmas are settled from the start, so a higher count means that longer
    // words were really learned.
    EXPECT_GT(wide.settledCount(), 256);
    // Numbering starts at 1, so three generations end at 4.
    EXPECT_EQ(wide.generation(), 4);
    size_t plain = 0, code = 0;
    expectRoundTrips(wide, corpus, plain, code);
    // With one-byte lemmas alone each byte would cost two, and the code would be exactly twice the
    // text. A smaller total means longer words were used.
    EXPECT_LT(code, plain * 2); // learned words pay for the two-byte codes

    DictonaryGenerator_16With8bitHot64 hot;
    learn(hot, corpus, 3);
    EXPECT_GT(hot.settledCount(), 256);
    expectRoundTrips(hot, corpus, plain, code);
    // The frequent words take only one byte here, so the code must come out shorter than the text
    // itself.
    EXPECT_LT(code, plain);
}

TEST(HalveryCodecTest, SeededLearningAndShufflingRepeatExactly)
{
    std::vector<Bytes> corpus = dictionarytest::corpusMessages();
    Bytes first, second;
    // Each pass seeds again and uses a new processor, so nothing carries over from the first to
    // the second.
    for (Bytes* into : {&first, &second}) {
        srand48(7);
        DictonaryGenerator_16With8bitHot64 processor;
        learn(processor, corpus, 2);
        BaseEntryDictionary entry(processor.strategy().limit());
        processor.outputLastGenerationDictionary(entry);
        processor.shuffleEntry(entry);
        *into = exported(processor, entry);
    }
    EXPECT_EQ(first, second);
}

// Two processors merge their counts through reports; one advances the generation and
// the other follows its report: both end with the same dictionary file.
template <class Generator>
void expectFollowersAgree()
{
    std::vector<Bytes> corpus = dictionarytest::corpusMessages();
    srand48(99);
    Generator leader, follower;
    // Both start from the same reset state and the same limit; a report is refused when generation
    // or settled count differ.
    for (Generator* p : {&leader, &follower}) {
        p->initialReset();
        ASSERT_TRUE(p->setEnvolingLemmaCountPerGeneration(300));
    }
    for (int g = 0; g < 3; ++g) {
        for (size_t i = 0; i < corpus.size(); ++i) {
            // Even messages go to the leader and odd ones to the follower, so neither has the full
            // counts until the reports are exchanged.
            Generator& p = (i % 2 == 0) ? leader : follower;
            ASSERT_TRUE(p.evolvingCount(corpus[i].data(), int(corpus[i].size())));
        }
        std::vector<uint8_t> fromLeader(1 << 16), fromFollower(1 << 16);
        int a = 0, b = 0;
        // Both reports are written before either is summed. Otherwise the second report would
        // already contain the first one's counts, and they would be added twice.
        ASSERT_EQ(leader.generateReportToBuffer(fromLeader.data(), int(fromLeader.size()), a), RESULT_OK);
        ASSERT_EQ(follower.generateReportToBuffer(fromFollower.data(), int(fromFollower.size()), b), RESULT_OK);
        ASSERT_EQ(leader.sumByReportFromBuffer(fromFollower.data(), b), RESULT_OK);
        ASSERT_EQ(follower.sumByReportFromBuffer(fromLeader.data(), a), RESULT_OK);
        std::vector<uint8_t> generation(1 << 16);
        OutputToBuffer out(generation.data(), generation.size());
        // Only the leader chooses the next words. The follower applies that choice from the stream
        // and does not proceed by itself, which keeps the two equal even though they do not share
        // one random sequence.
        ASSERT_EQ(leader.proceedGenerationWithReportOutputToStream(out), RESULT_OK);
        // The stream ends at the written length, not at the end of the 65,536-byte buffer.
        InputFromBuffer in(generation.data(), out.written());
        ASSERT_EQ(follower.proceedFromGenerationReportFromStream(in), RESULT_OK);
        ASSERT_EQ(leader.generation(), follower.generation());
    }
    BaseEntryDictionary a(leader.strategy().limit()), b(follower.strategy().limit());
    leader.outputLastGenerationDictionary(a);
    follower.outputLastGenerationDictionary(b);
    EXPECT_GT(a.usedSize(), 256);
    EXPECT_EQ(exported(leader, a), exported(follower, b));
}

TEST(HalveryCodecTest, FollowersOfAGenerationReportEndWithTheSameDictionary)
{
    expectFollowersAgree<DictonaryGenerator_16bitCompress>();
    // The hot-64 format also moves lemmas into the low slots; the report carries those swaps.
    expectFollowersAgree<DictonaryGenerator_16With8bitHot64>();
}

// A fresh processor has nothing settled: its report carries an empty rank
// list, which is written and read back without touching a buffer.
TEST(HalveryCodecTest, AFreshProcessorReportsNothingSettled)
{
    Strategy_WordCompress strategy;
    // There is no initialReset here, so not even the one-byte lemmas are settled.
    CountingProcessor processor(strategy, 200, 50);
    const uint8_t input[] = {0x9b, 0x0a, 0x0a};
    processor.evolvingCount(input, sizeof input);
    uint8_t report[512];
    int written = 0;
    ASSERT_EQ(processor.generateReportToBuffer(report, sizeof report, written), RESULT_OK);
    EXPECT_EQ(processor.sumByReportFromBuffer(report, written), RESULT_OK);
    // A second processor with nothing settled must accept the report as well, since the generation
    // and the settled count of 0 agree.
    CountingProcessor follower(strategy, 200, 50);
    EXPECT_EQ(follower.sumByReportFromBuffer(report, written), RESULT_OK);
}

// Seeded random and truncated files, reports and code streams: only result codes,
// nothing read or written past a buffer (sanitizer build).
TEST(HalveryCodecTest, SeededRandomInputGivesOnlyResults)
{
    std::vector<Bytes> corpus = dictionarytest::corpusMessages();
    srand48(5);
    DictonaryGenerator_16With8bitHot64 processor;
    learn(processor, corpus, 1);
    BaseEntryDictionary entry(processor.strategy().limit());
    processor.outputLastGenerationDictionary(entry);
    Bytes file = exported(processor, entry);
    uint8_t reportBuffer[1 << 16];
    int reportLength = 0;
    ASSERT_EQ(processor.generateReportToBuffer(reportBuffer, sizeof reportBuffer, reportLength), RESULT_OK);
    Bytes report(reportBuffer, reportBuffer + reportLength);

    std::mt19937 random(12);
    Strategy_WordCompress wide;
    BaseProcessor wideProcessor(wide);
    for (int round = 0; round < 300; ++round) {
        Bytes noise(random() % 600);
        for (uint8_t& b : noise)
            b = uint8_t(random());
        // The remainder is always below the file's size, so at least one byte is missing, and the
        // piece may be empty.
        Bytes cut(file.begin(), file.begin() + long(random() % file.size()));
        Bytes flipped = file;
        // The mask runs from 1 to 255 and is never 0, so exactly one byte really changes.
        flipped[random() % flipped.size()] ^= uint8_t(1 + random() % 255);
        for (const Bytes* input : {&noise, &cut, &flipped}) {
            BaseEntryDictionary into(1000);
            InputFromBuffer in(input->data(), input->size());
            int result = processor.importFromStream(in, into);
            // Success stays allowed, because a changed byte inside a word can still leave a
            // well-formed file.
            EXPECT_TRUE(result == 0 || (result >= 1 && result <= 5) || result == 9) << result;
        }
        Bytes cutReport(report.begin(), report.begin() + long(random() % report.size()));
        // A cut report lacks at least one byte and must never be summed.
        EXPECT_NE(processor.sumByReportFromBuffer(cutReport.data(), int(cutReport.size())), RESULT_OK);
        // New in each round, as a report that happened to be accepted would change the state the
        // next round starts from.
        DictonaryGenerator_16bitCompress follower;
        follower.initialReset();
        InputFromBuffer generation(noise.data(), noise.size());
        int g = follower.proceedFromGenerationReportFromStream(generation);
        EXPECT_TRUE(g == RESULT_SHORT || g == RESULT_GENERATION || g == RESULT_BAD_COUNT || g == RESULT_OK ||
                    g == RESULT_ADD_FAILED)
            << g;
        uint8_t plain[512];
        int n = processor.decode(entry, noise.data(), int(noise.size()), plain, sizeof plain);
        // A valid length stays below the buffer's size, because decoding keeps one output byte
        // free.
        EXPECT_TRUE(n == -1 || (n >= 0 && n < int(sizeof plain)));
        // The two-byte codes reach up to 65,535 while this dictionary has 49,216 slots, so random
        // input also asks for indices past its end.
        n = wideProcessor.decode(entry, noise.data(), int(noise.size()), plain, sizeof plain);
        EXPECT_TRUE(n == -1 || (n >= 0 && n < int(sizeof plain)));
    }
}

} // namespace

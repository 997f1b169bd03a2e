/*
 * Checks the machinery shared by the config tables: decoding records from a file or from memory,
 * growing the file buffer, looking up by key, the registry of readers, the packaged fallback and
 * the failure box. Most tests build raw bytes by hand, a u32 count followed by the records, and
 * load them into a local DataReader, so the shared module readers stay out of it. Two rules run
 * through the tests: the first record of a key wins, and a record that is held outlives its
 * reader. The failure box and the host are global state, which the tests using them have to set or
 * restore.
 */
#include <memory>

#include "ConfigTestSupport.h"
#include "config/reader/DataReaderEx.h"
#include "config/reader/LoadingStreamer.h"
#include "config/texts.h"

using namespace configtest;
using Config::ClientHintInfo;

namespace {

// Record of the framework tests: {u32 id, text name, u32 textId, vector<u32>}.
Bytes hint(uint32_t id, const std::string& name, uint32_t textId = 0, std::vector<uint32_t> values = {})
{
    // The count of values is one byte, so a record made here can carry at most 255 of them.
    Bytes b;
    b.u32(id).str(name).u32(textId).u8(uint8_t(values.size()));
    for (uint32_t v : values) b.u32(v);
    return b;
}

struct LoadCase {
    const char* title;
    std::string bytes;
    bool ok;
    std::vector<uint32_t> kept; // ids in the set afterwards
    std::string error;          // part of the logged text ("" when ok)
};

class ReaderFramework : public ConfigFixture {
protected:
    // Loads through both courses and checks they agree.
    void check(const LoadCase& c)
    {
        SCOPED_TRACE(c.title);
        writeDat("Case.dat", c.bytes);
        // Two fresh readers, so that neither course starts with records left by the other.
        Tarvik::DataReader<ClientHintInfo> fromFile, fromMemory;
        EXPECT_EQ(c.ok, fromFile.load(datPath("Case.dat")));
        EXPECT_EQ(c.ok, fromMemory.load(c.bytes.data(), c.bytes.size(), "Case.dat"));
        std::vector<uint32_t> a, b;
        for (auto& r : fromFile.records()) a.push_back(r.id);
        for (auto& r : fromMemory.records()) b.push_back(r.id);
        // Checked for failed loads as well: records read before the error stay in the set, in key
        // order.
        EXPECT_EQ(c.kept, a);
        EXPECT_EQ(c.kept, b);
        if (!c.error.empty()) {
            EXPECT_NE(std::string::npos, errorLog().find(c.error)) << errorLog();
        }
    }
};

// Bytes and plain strings can be mixed in the list, as Bytes convert to std::string.
std::string cat(std::initializer_list<std::string> parts)
{
    std::string s;
    for (auto& p : parts) s += p;
    return s;
}

} // namespace

TEST_F(ReaderFramework, CoursesAgreeOnEveryShapeOfFile)
{
    std::string two = cat({hint(1, "a"), hint(2, "b")});
    std::string path = datPath("Case.dat");
    // The pair in a message is records read / count. Data ending between two records gives
    // "unexpected source end", ending inside one "Read Data > Valid Size !". The 6 bytes kept of
    // hint(2, "b") are its id, the letter and the NUL. The count 0xFFFFFFFF is printed as -1, and
    // the load must stop where the data ends.
    std::vector<LoadCase> cases = {
        {"empty table", Bytes().u32(0), true, {}, ""},
        {"two records", cat({Bytes().u32(2), two}), true, {1, 2}, ""},
        {"duplicate key keeps first", cat({Bytes().u32(3), hint(5, "first"), hint(5, "second"), hint(4, "x")}), true,
         {4, 5}, ""},
        {"empty file", "", false, {}, "\"" + path + "\":Can't load data count"},
        {"three bytes", "abc", false, {}, "\"" + path + "\":Can't load data count"},
        {"count above records", cat({Bytes().u32(2), hint(1, "a")}), false, {1},
         "\"" + path + "\"(1/2):unexpected source end"},
        {"records above count", cat({Bytes().u32(1), two}), false, {1},
         "\"" + path + "\"(1/1):Source Large than data count"},
        {"record cut in the middle", cat({Bytes().u32(2), hint(1, "a"), hint(2, "b").bytes().substr(0, 6)}), false,
         {1}, "\"" + path + "\"(1/2):Read Data > Valid Size !"},
        {"vector cut short", cat({Bytes().u32(1), Bytes().u32(9).str("n").u32(0).u8(3).u32(1)}), false, {},
         "(0/1):Read Data > Valid Size !"},
        {"huge count", cat({Bytes().u32(0xFFFFFFFF), hint(1, "a")}), false, {1}, "(1/-1):unexpected source end"},
    };
    for (const auto& c : cases) check(c);
    // The memory course names the table, not a path.
    EXPECT_NE(std::string::npos, errorLog().find("\"Case.dat\"(1/2):unexpected source end"));
}

TEST_F(ReaderFramework, MissingFileAndOverlongText)
{
    Tarvik::DataReader<ClientHintInfo> r;
    EXPECT_FALSE(r.load(datPath("Nope.dat")));
    EXPECT_NE(std::string::npos, errorLog().find("DataReader \"" + datPath("Nope.dat") + "\": Can't open file"));

    std::string longText(16384, 'x'); // no NUL within 16384 bytes
    // The NUL follows as byte 16385, one too late: the limit of 16384 includes it.
    writeDat("Long.dat", cat({Bytes().u32(1), Bytes().u32(1).raw(longText).u8(0).u32(0).u8(0)}));
    EXPECT_FALSE(r.load(datPath("Long.dat")));
    EXPECT_NE(std::string::npos, errorLog().find("(0/1):>>string: size out of 16384"));

    // With its NUL this text takes exactly 16384 bytes, the longest that is accepted.
    std::string maxText(16383, 'y');
    writeDat("Max.dat", cat({Bytes().u32(1), hint(1, maxText)}));
    EXPECT_TRUE(r.load(datPath("Max.dat")));
    EXPECT_EQ(maxText, r.getItem(1)->name.str());
}

TEST_F(ReaderFramework, FileOfExactlyOneBufferLoads)
{
    // A record is its text length + 10 bytes; the last one fills the 16384 exactly.
    std::string body;
    uint32_t n = 0;
    // Adds records of 110 bytes while two more would fit. That makes 147 records, or 16170 bytes,
    // and leaves 210 of the 16380 bytes after the count.
    while (16380 - body.size() >= 2 * 110) {
        body += hint(n, std::string(100, char('a' + n % 26))).bytes();
        ++n;
    }
    // Those 210 bytes are 10 of overhead and 200 letters, which brings the file to 16384.
    body += hint(n++, std::string(16380 - body.size() - 10, 'z')).bytes();
    std::string file = cat({Bytes().u32(n), body});
    ASSERT_EQ(16384u, file.size());
    writeDat("Exact.dat", file);
    Tarvik::DataReader<ClientHintInfo> r;
    // Here the buffer is full at the very moment the file ends, and the load must take that
    // neither for missing data nor for data left over.
    EXPECT_TRUE(r.load(datPath("Exact.dat"))) << errorLog();
    EXPECT_EQ(n, r.size());
}

TEST_F(ReaderFramework, FileStreamerMinimumAndGrowth)
{
    std::string data(3000, 'z');
    // Neighbouring bytes differ, so a read that starts a few bytes off does not compare equal.
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
    writeDat("Raw.bin", data);
    Tarvik::FileLoadingStreamer s(std::fopen(datPath("Raw.bin").c_str(), "rb"), 100);
    // A capacity of 100 is raised to the minimum of 512.
    EXPECT_EQ(512u, s.capacity());
    char head[10];
    s.stream().readData(head, sizeof head);
    // One read larger than the buffer doubles it until the read fits.
    std::string big(2500, '\0');
    // Growth goes 512, 1024, 2048, 4096, the first size that holds 2500. The 10 bytes already read
    // must not come back.
    s.stream().readData(&big[0], big.size());
    EXPECT_EQ(data.substr(10, 2500), big);
    EXPECT_EQ(4096u, s.capacity());
    EXPECT_TRUE(s.hasUnreadData());
    // 3000 - 10 - 2500 = 490 bytes are left.
    std::string tail(490, '\0');
    s.stream().readData(&tail[0], tail.size());
    EXPECT_FALSE(s.hasUnreadData());
    // Past the end of the file there is nothing to grow for.
    char one;
    // A buffer that grew whenever a read did not fit would double here without any gain; the read
    // has to throw and leave the capacity alone.
    EXPECT_THROW(s.stream().readData(&one, 1), Tarvik::OutOfBoundException);
    EXPECT_EQ(4096u, s.capacity());
}

TEST_F(ReaderFramework, LookupCache)
{
    Tarvik::DataReader<ClientHintInfo> r;
    std::string t = cat({Bytes().u32(2), hint(1, "a"), hint(2, "b")});
    ASSERT_TRUE(r.load(t.data(), t.size(), "t"));
    auto one = r.getItem(1, false); // a hit without the flag still fills the cache
    ASSERT_TRUE(one);
    EXPECT_FALSE(r.getItem(7, true)); // a miss leaves it
    // The same address shows that the miss on 7 did not displace the cached record.
    EXPECT_EQ(one.get(), r.getItem(1, true).get());
    r.clearData();
    // clearData must drop the cache along with the records, or this would still find record 1.
    EXPECT_FALSE(r.getItem(1, true));
    // A reload never serves the old cached record.
    ASSERT_TRUE(r.load(t.data(), t.size(), "t"));
    auto again = r.getItem(1, true);
    ASSERT_TRUE(again);
    // Comparing addresses means something only because "one" still holds the old record, so its
    // memory cannot have been reused for the new one.
    EXPECT_NE(one.get(), again.get());
    EXPECT_EQ("a", one->name.str()); // held records outlive the reload
}

TEST_F(ReaderFramework, FirstRecordOfAKeyWinsAndRecordsOutliveTheReader)
{
    // Out of order, with the repeats far from their first record.
    std::string t = cat({Bytes().u32(6), hint(3, "first3"), hint(1, "a"), hint(9, "first9"), hint(3, "second3"),
                         hint(2, "b"), hint(9, "second9")});
    // Declared outside the block, so that it is the one thing left of the load when the reader is
    // destroyed.
    std::shared_ptr<const ClientHintInfo> held;
    {
        Tarvik::DataReader<ClientHintInfo> r;
        ASSERT_TRUE(r.load(t.data(), t.size(), "t"));
        std::vector<std::string> names;
        for (const auto& rec : r.records()) names.push_back(rec.name.str());
        EXPECT_EQ((std::vector<std::string>{"a", "b", "first3", "first9"}), names);
        EXPECT_EQ("first9", r.getItem(9)->name.str());
        EXPECT_FALSE(r.getItem(4));
        // A second load without a reset only adds keys not loaded yet.
        std::string more = cat({Bytes().u32(2), hint(4, "d"), hint(1, "other")});
        // Key 4 is new and is added, while key 1 is taken and keeps "a"; four records become five.
        ASSERT_TRUE(r.load(more.data(), more.size(), "more"));
        EXPECT_EQ(5u, r.size());
        EXPECT_EQ("a", r.getItem(1)->name.str());
        EXPECT_EQ("d", r.getItem(4)->name.str());
        held = r.getItem(3);
    }
    ASSERT_TRUE(held);
    EXPECT_EQ("first3", held->name.str());
}

namespace {
// A record for the reader can be this small: an id as key and a fields method that hands each
// member to a visitor.
struct SmallKey {
    uint8_t id = 0;
    template <class A> void fields(A& a) { a("id", id); }
};
struct SignedKey {
    int32_t id = 0;
    template <class A> void fields(A& a) { a("id", id); }
};
} // namespace

TEST_F(ReaderFramework, KeysKeepTheirTypeAndSign)
{
    std::string small = Bytes().u32(2).u8(5).u8(200);
    Tarvik::DataReader<SmallKey> a;
    ASSERT_TRUE(a.load(small.data(), small.size(), "s"));
    // The argument is narrowed to the key's type before the search: 261 = 256 + 5 becomes 5.
    EXPECT_TRUE(a.getItem(261)); // low byte 5
    std::string sgn = Bytes().u32(3).u32(0).u32(uint32_t(-1)).u32(7);
    Tarvik::DataReader<SignedKey> b;
    ASSERT_TRUE(b.load(sgn.data(), sgn.size(), "s"));
    // Sorted as unsigned, -1 would be 4294967295 and come last.
    EXPECT_EQ(-1, b.records().begin()->id); // negative keys sort first
    // Converted to int32_t, this argument is -1 and finds that record.
    EXPECT_TRUE(b.getItem(4294967295u));
}

namespace {
// A registered name with no table behind it; counts its reloads.
struct CountingReader : ReaderInterface {
    // Has to be set before a reload, since initial writes through it.
    std::vector<std::string>* order;
    std::string name;
    int initial() override
    {
        order->push_back(name);
        // Neither 0 nor the 1 of an unknown name, so the check can tell that reloadOneDat passes
        // on the reader's own result.
        return 7;
    }
};
} // namespace

TEST_F(ReaderFramework, RegistryOrderAndReloadOne)
{
    ReaderManager m;
    std::vector<std::string> order;
    CountingReader a, z, first;
    a.order = z.order = first.order = &order;
    a.name = "ax.dat";
    z.name = "Zx.dat";
    first.name = "first";
    m.insert("ax.dat", &a);
    m.insert("Zx.dat", &z);
    m.insert("ax.dat", &first); // the first registration stays
    EXPECT_EQ(2u, m.getSize());
    m.reload();
    // The order is by name, byte by byte, so upper-case Z precedes lower-case a although "ax.dat"
    // was inserted first. "first" is absent because its insert was ignored.
    EXPECT_EQ((std::vector<std::string>{"Zx.dat", "ax.dat"}), order);
    EXPECT_EQ(1, m.reloadOneDat("unknown.dat"));
    EXPECT_EQ(7, m.reloadOneDat("Zx.dat"));
    // Two from the full reload and one for "Zx.dat"; the unknown name ran no reader.
    EXPECT_EQ(3u, order.size());
}

TEST_F(ReaderFramework, FallbackToPackagedCopy)
{
    std::string t = cat({Bytes().u32(1), hint(3, "pkg")});
    writePackaged("Pk.dat", t);
    DataReaderLoaderExtra<ClientHintInfo> r;
    EXPECT_FALSE(r.loadFromFile("Pk.dat", false));
    // Without the flag, a missing file fails before the package is even asked.
    EXPECT_EQ(0, host.packageReads);
    EXPECT_TRUE(r.loadFromFile("Pk.dat", true));
    EXPECT_TRUE(r.getItem(3));
    // A zero-byte packaged copy does not count as data.
    writePackaged("Zero.dat", "");
    EXPECT_FALSE(r.loadFromFile("Zero.dat", true));
    // A broken search-path copy falls back too, from an empty set.
    writeDat("Pk.dat", cat({Bytes().u32(2), hint(9, "partial")}));
    // Record 9 is read before the data runs out. It has to be dropped before the packaged copy is
    // loaded, or the set would mix both sources.
    EXPECT_TRUE(r.loadFromFile("Pk.dat", true));
    EXPECT_FALSE(r.getItem(9));
    EXPECT_TRUE(r.getItem(3));
}

TEST_F(ReaderFramework, FailureBoxCollectsTheFirstPass)
{
    size_t size = ReaderManager::instance().getSize();
    ASSERT_GE(size, 3u);
    // These globals outlast a single test, so they are put back to the state of a first pass,
    // where failures are gathered and not shown at once.
    Config::GlobalDatCount = 0;
    Config::g_DatReadFailed = false;
    Config::g_DatReadFailedText = "Failed to read \n";
    writeTable<ClientHintInfo>("Good.dat", {});
    DataReaderLoaderExtra<ClientHintInfo> r;
    // Runs one load fewer than there are registered readers, so the pass is not complete and no
    // box may appear.
    for (size_t i = 0; i + 1 < size; ++i) r.loadFromFile(i == 1 ? "BadA.dat" : i == 2 ? "BadB.dat" : "Good.dat", false);
    EXPECT_TRUE(host.boxes.empty());
    r.loadFromFile("Good.dat", false); // the N-th load shows the gathered names
    // One box for the whole pass, with the failed names in load order.
    ASSERT_EQ(1u, host.boxes.size());
    EXPECT_EQ("Failed to read \nBadA.dat\nBadB.dat\n", host.boxes[0].first);
    EXPECT_EQ("ERROR", host.boxes[0].second);
    r.loadFromFile("Good.dat", false);
    r.loadFromFile("Late.dat", false); // later failures get a box each
    ASSERT_EQ(2u, host.boxes.size());
    // Starts from the bare prefix again: the names of the first pass are not repeated.
    EXPECT_EQ("Failed to read \nLate.dat", host.boxes[1].first);
}

TEST_F(ReaderFramework, FullPathTurnsBackslashesIntoSlashes)
{
    struct SlashHost : TestHost {
        using TestHost::TestHost;
        // Puts a separator in front, a double one in the middle and one at the end. The result
        // must have single slashes and none at either end.
        std::string fullPathForFilename(const std::string& rel) override { return "\\root\\\\res\\" + rel + "\\"; }
    } slashes(dir.path());
    Config::setConfigHost(&slashes);
    EXPECT_EQ("root/res/config/a.dat", Config::GetConfigFullPath("a.dat"));
    EXPECT_EQ("config/a.dat", Config::GetConfigRelativePath("a.dat"));
    // Needed before the local host goes out of scope, since the global pointer would otherwise be
    // left dangling.
    Config::setConfigHost(&host);
}

TEST_F(ReaderFramework, InitialResetsAndNeverFails)
{
    auto* hints = Tarvik::Module<ClientHintInfoReader>::m_instance;
    ASSERT_TRUE(hints);
    writeTable<ClientHintInfo>("ClientHintInfo.dat", {{1, ClientString("one"), 10, {1, 2}}});
    EXPECT_EQ(0, ReaderManager::instance().reloadOneDat("ClientHintInfo.dat"));
    EXPECT_TRUE(hints->getItemFromName("one"));
    ::unlink(datPath("ClientHintInfo.dat").c_str());
    // With the file gone, initial still returns 0, but the old record and its name must both
    // disappear.
    EXPECT_EQ(0, hints->initial());
    EXPECT_FALSE(hints->getItem(1));
    EXPECT_FALSE(hints->getItemFromName("one"));
}

// A load's texts and text lists live in one buffer of that load: they stay valid
// while a record of it is held, and a copy holds its own.
TEST_F(ReaderFramework, LoadedTextsLiveWithTheirLoadAndCopiesOwnTheirs)
{
    std::vector<Config::StringTableInfo> rows(3);
    const std::string longText(16383, 'y'); // larger than the buffer's first chunk
    rows[0] = {1, {ClientString(""), ClientString("one")}};
    rows[1] = {2, {ClientString(longText.c_str())}};
    rows[2] = {3, {}};
    writeTable("StringTableInfo.dat", rows);
    Config::StringTableInfo copy;
    std::shared_ptr<const Config::StringTableInfo> held;
    // Points into the text storage of the load, so it may be read only while a record of that load
    // is held.
    const char* heldText = nullptr;
    {
        Tarvik::DataReader<Config::StringTableInfo> r;
        ASSERT_TRUE(r.load(datPath("StringTableInfo.dat")));
        auto one = r.getItem(1);
        // Guards the fixed indexes 0 and 1 used below.
        ASSERT_TRUE(one && one->texts.size() == 2);
        EXPECT_TRUE(one->texts[0].empty());
        EXPECT_STREQ("", one->texts[0].c_str());
        EXPECT_EQ("one", one->texts[1].str());
        EXPECT_STREQ("one", one->texts[1].c_str());
        EXPECT_EQ(longText, r.getItem(2)->texts[0].str());
        EXPECT_TRUE(r.getItem(3)->texts.empty());
        // The copy must take texts of its own, because it is used after the load's buffer is gone.
        copy = *one;
        held = r.getItem(2);
        heldText = held->texts[0].c_str();
        // The keys are all present already, so this load adds no record, and the held text must
        // not move.
        ASSERT_TRUE(r.load(datPath("StringTableInfo.dat"))); // the reader keeps its first load
        r.clearData();
    }
    // The reader and its load are gone but for the held record.
    EXPECT_EQ(longText, heldText);
    ASSERT_EQ(2u, copy.texts.size());
    // Releases the last record of the load and with it the buffer; heldText must not be used from
    // here on.
    held.reset();
    EXPECT_EQ("one", copy.texts[1].str());
    EXPECT_TRUE(ClientString("one") == copy.texts[1]);
    // A text copied from a load can be replaced like any other.
    copy.texts[1].setString("changed");
    EXPECT_STREQ("changed", copy.texts[1].c_str());
}

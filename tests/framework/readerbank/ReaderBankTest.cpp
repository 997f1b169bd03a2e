/*
 * Runs ReaderBank against small readers backed by text files and checks which instances are public
 * after full reloads, single reloads and failed ones. The fixture writes one file per reader and
 * registers the reader with the bank. A reload then sorts the readers by their needs, loads
 * candidates and publishes them under a new version. Readers reach the bank through the shared
 * shelf to look up what they need, and count themselves there, so teardown can tell whether the
 * bank deleted them all. The runner has to be started before a reload whose progress callback uses
 * it.
 */
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/readerbank/ReaderBank.h"
#include "framework/service/Service.h"
#include "log/LogCapture.h"

namespace {

// What the test readers share: the folder they read, the readers told to fail, and a
// count of live instances (the bank must delete every one it drops).
struct Shelf {
    std::string folder;
    std::set<std::string> failing;
    int live = 0;
    // Not owned. Readers look up their needs through this pointer, so a test that builds its own
    // bank points it there before reloading.
    ReaderBank* bank = nullptr;
};

// Reads "<folder>/<name>.txt"; needs the readers named in `needs` to be loaded first.
class FileReader : public ReaderBankEntry {
public:
    FileReader(Shelf& shelf, std::string name, std::vector<std::string> needs = {})
        : m_shelf(shelf), m_name(std::move(name)), m_needs(std::move(needs))
    {
        ++m_shelf.live;
    }
    ~FileReader() override { --m_shelf.live; }

    // Looks up each need by name among the bank's public entries; one that is absent or not yet
    // loaded answers false. On a first reload nothing has been published yet, so a need can be met
    // only if the bank shows the set it is building through getPublicEntries(). Two readers that
    // need each other never get a true answer.
    bool canLoadNow() const override
    {
        for (const std::string& need : m_needs) {
            bool found = false;
            for (ReaderBankEntry* e : m_shelf.bank->getPublicEntries()) {
                FileReader* r = static_cast<FileReader*>(e);
                if (r != nullptr && r->m_name == need) {
                    found = true;
                    if (!r->isLoaded())
                        return false;
                }
            }
            if (!found)
                return false;
        }
        return true;
    }
    bool isLoaded() const override { return m_loaded; }
    // Reads the text but leaves m_loaded alone, because the bank sets that through markLoaded().
    // Failure goes by name, so a name in `failing` also fails candidates created after it was put
    // there.
    bool load(const ReaderBankProgress&) override
    {
        if (m_shelf.failing.count(m_name) != 0)
            return false;
        std::ifstream in(m_shelf.folder + "/" + m_name + ".txt");
        if (!in)
            return false;
        std::ostringstream text;
        text << in.rdbuf();
        m_text = text.str();
        return true;
    }
    void markLoaded() override { m_loaded = true; }
    void markNotLoaded() override { m_loaded = false; }
    // The copy shares the shelf, name and needs but starts with no text and not loaded. The bank
    // has to delete it, or the live count in TearDown stays above zero.
    ReaderBankEntry* createCandidate() override { return new FileReader(m_shelf, m_name, m_needs); }
    void exchange(int, int) override { ++exchanges; }

    const std::string& name() const { return m_name; }
    const std::string& text() const { return m_text; }
    int exchanges = 0;

private:
    Shelf& m_shelf;
    std::string m_name;
    std::vector<std::string> m_needs;
    std::string m_text;
    bool m_loaded = false;
};

struct Recorder : ReaderNotify {
    void notify(ReaderBankEntry* entry) override { told.push_back({this, static_cast<FileReader*>(entry)->name()}); }
    // Static, so calls to different recorders land in one list and their relative order can be
    // checked. It outlives each test and is therefore cleared in SetUp.
    static std::vector<std::pair<Recorder*, std::string>> told;
};
std::vector<std::pair<Recorder*, std::string>> Recorder::told;

class ReaderBankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runner.start(), 0);
        shelf.folder = capture.dir();
        shelf.bank = bank.get();
        Recorder::told.clear();
    }
    void TearDown() override
    {
        // The bank goes first because its readers decrement shelf.live in their destructors; only
        // after that does the count show a leak.
        bank.reset();
        EXPECT_EQ(shelf.live, 0) << "readers left undeleted";
    }

    // Writes the reader's file before registering it, with the name as the text unless another is
    // given. The bank owns the reader from then on, so the returned pointer is good only until the
    // bank drops that instance.
    FileReader* add(const std::string& name, std::vector<std::string> needs = {}, const std::string& text = "")
    {
        std::ofstream(shelf.folder + "/" + name + ".txt") << (text.empty() ? name : text);
        FileReader* reader = new FileReader(shelf, name, std::move(needs));
        bank->registOrignEntry(reader);
        return reader;
    }
    FileReader* pub(size_t i) const { return static_cast<FileReader*>(bank->getPublicEntries()[i]); }
    FileReader* pub(const std::string& name) const
    {
        for (ReaderBankEntry* e : bank->getPublicEntries())
            if (static_cast<FileReader*>(e)->name() == name)
                return static_cast<FileReader*>(e);
        return nullptr;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (ReaderBankEntry* e : bank->getPublicEntries())
            out.push_back(static_cast<FileReader*>(e)->name());
        return out;
    }
    std::vector<std::string> errors() const { return LogCapture::readLines(capture.generalPath("Error_")); }
    bool progress() { return bank->sleepInLoading(); }

    LogCapture capture;
    Tarvik::Service runner;
    Shelf shelf;
    std::unique_ptr<ReaderBank> bank{new ReaderBank(&runner)};
};

TEST_F(ReaderBankTest, ADependantSortsAfterWhatItNeedsAndRecordsItsParent)
{
    add("first");
    add("second", {"third"});
    add("third");
    EXPECT_EQ(bank->getPublicReadVersion(), 0u);
    ASSERT_TRUE(bank->reload([this] { return progress(); }));
    EXPECT_EQ(bank->getPublicReadVersion(), 1u);
    // "second" is registered before "third" but has to wait for it, so the two readers without
    // needs come first in registration order. The indexes below are positions in this sorted list:
    // "third" is 1 and "second" is 2, hence parent {1} and child {2}.
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "third", "second"}));
    EXPECT_EQ(pub(2)->getLoadLevel(), 1);
    EXPECT_EQ(pub(2)->getParents(), (std::vector<int>{1}));
    EXPECT_EQ(pub(1)->getChildren(), (std::vector<int>{2}));
    EXPECT_TRUE(pub(0)->getParents().empty());
    EXPECT_EQ(pub(2)->text(), "second");
    EXPECT_NE(LogCapture::readFile(capture.generalPath()).find("[INFO] ReaderBank reload 3 items succeeded at version "
                                                               "counter:1\n"),
              std::string::npos);
}

TEST_F(ReaderBankTest, ReadersNeedingEachOtherFailEveryReload)
{
    add("a", {"b"});
    add("b", {"a"});
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(bank->reload([this] { return progress(); }));
        // The registered entries can be seen as public although no reload has succeeded, so pub(0)
        // is a valid argument here. Two rounds of two failing reloads give the four error lines
        // counted below.
        EXPECT_FALSE(bank->reload(pub(0), [this] { return progress(); }));
    }
    EXPECT_EQ(bank->getPublicReadVersion(), 0u);
    std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_NE(line.find("ReaderBank Rebuild Candidates Failed!( still use 0 )"), std::string::npos) << line;
}

TEST_F(ReaderBankTest, ANullEntryFailsTheSort)
{
    add("a");
    bank->registOrignEntry(nullptr);
    EXPECT_FALSE(bank->reload([] { return true; }));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("ReaderBank Rebuild Candidates Failed!"), std::string::npos);
}

TEST_F(ReaderBankTest, FortyFiveReadersGiveTwoRunnerPasses)
{
    for (int i = 0; i < 45; ++i)
        add("r" + std::to_string(i));
    int calls = 0;
    uint32_t serialBefore = runner.getRunSerial();
    ASSERT_TRUE(bank->reload([&] {
        ++calls;
        EXPECT_EQ(bank->getPublicReadVersion(), 1u); // while loading: the version being loaded
        return progress();
    }));
    // Progress is asked for after every 20th load: at 20 and at 40, while the last 5 loads bring
    // no further call. Each call runs the runner once, which is why the serial rises by 2.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(runner.getRunSerial(), serialBefore + 2);
}

TEST_F(ReaderBankTest, AFailingLoadOrProgressLeavesThePublicSet)
{
    add("a");
    add("b");
    ASSERT_TRUE(bank->reload([] { return true; }));
    // Compared by pointer, so the failed reload must keep the very same instances and not merely
    // equal ones.
    std::vector<ReaderBankEntry*> before = bank->getPublicEntries();
    shelf.failing.insert("b");
    EXPECT_FALSE(bank->reload([] { return true; }));
    EXPECT_EQ(bank->getPublicEntries(), before);
    EXPECT_EQ(bank->getPublicReadVersion(), 1u);
    EXPECT_FALSE(bank->isLoading());
    EXPECT_NE(errors().back().find("ReaderBank Reload Failed!( still use 1 )"), std::string::npos);

    shelf.failing.clear();
    // Together with "a" and "b" these make 20 readers, the smallest number that reaches a progress
    // call.
    for (int i = 0; i < 18; ++i)
        add("more" + std::to_string(i));
    EXPECT_FALSE(bank->reload([] { return false; })); // the 20th load asks and is told to stop
    EXPECT_EQ(bank->getPublicReadVersion(), 1u);
}

TEST_F(ReaderBankTest, ASingleReloadTakesTheDependantsAndCarriesTheRestOver)
{
    add("base");
    add("mid", {"base"});
    add("top", {"mid"});
    add("other");
    ASSERT_TRUE(bank->reload([] { return true; }));
    // "other" is registered last but needs nothing, so it sorts ahead of "mid" and "top".
    EXPECT_EQ(names(), (std::vector<std::string>{"base", "other", "mid", "top"}));
    FileReader* other = pub("other");
    FileReader* base = pub("base");
    FileReader* top = pub("top");
    // Changing the file after the first load lets the text check below tell a fresh read from a
    // carried-over one.
    std::ofstream(shelf.folder + "/mid.txt") << "mid v2";
    Recorder recorder;
    ASSERT_TRUE(pub("mid")->registNotify(&recorder));
    ASSERT_TRUE(bank->reload(pub("mid"), [] { return true; }));
    EXPECT_EQ(bank->getPublicReadVersion(), 2u);
    EXPECT_EQ(pub("other"), other); // untouched readers are the same instances
    EXPECT_EQ(pub("base"), base);
    EXPECT_EQ(base->exchanges, 1);
    EXPECT_NE(pub("top"), top); // the dependant was loaded again
    EXPECT_EQ(pub("mid")->text(), "mid v2");
    // "top" was loaded again too, but the recorder listens only on "mid", so it is told once.
    ASSERT_EQ(Recorder::told.size(), 1u);
    EXPECT_EQ(Recorder::told[0].first, &recorder);
    EXPECT_EQ(Recorder::told[0].second, "mid");

    // A failing single reload leaves every public reader and the version unchanged.
    std::vector<ReaderBankEntry*> before = bank->getPublicEntries();
    // "top" is only a dependant of the reader asked for, yet its failure has to fail the whole
    // reload.
    shelf.failing.insert("top");
    EXPECT_FALSE(bank->reload(pub("mid"), [] { return true; }));
    EXPECT_EQ(bank->getPublicEntries(), before);
    EXPECT_EQ(bank->getPublicReadVersion(), 2u);
    EXPECT_EQ(Recorder::told.size(), 1u);
    // An entry that is not public is refused.
    EXPECT_FALSE(bank->reload(bank->getCandidateEntries()[2], [] { return true; }));
}

TEST_F(ReaderBankTest, ListenersAreToldInPointerOrder)
{
    FileReader* reader = add("a");
    Recorder listeners[4];
    // Registered from the highest address to the lowest, so telling them in registration order
    // would give 3, 1, 0 and fail the checks below. Array elements lie at rising addresses, which
    // makes 0, 1, 3 the pointer order once listener 2 is gone.
    for (int i = 3; i >= 0; --i)
        EXPECT_TRUE(reader->registNotify(&listeners[i]));
    EXPECT_FALSE(reader->registNotify(&listeners[0]));
    EXPECT_TRUE(reader->unregistNotify(&listeners[2]));
    EXPECT_FALSE(reader->unregistNotify(&listeners[2]));
    ASSERT_TRUE(bank->reload([] { return true; }));
    ASSERT_EQ(Recorder::told.size(), 3u);
    EXPECT_EQ(Recorder::told[0].first, &listeners[0]);
    EXPECT_EQ(Recorder::told[1].first, &listeners[1]);
    EXPECT_EQ(Recorder::told[2].first, &listeners[3]);
}

// A module of the runner that asks for a reload from inside a reload's runner pass.
struct Reentering : Tarvik::__ModuleContext {
    ReaderBank* bank = nullptr;
    int asked = 0;
    int refused = 0;
    static int run(Tarvik::__ModuleContext* c)
    {
        Reentering* self = static_cast<Reentering*>(c);
        ++self->asked;
        // The outer reload is still loading when this hook runs, so the bank has to answer false
        // here instead of starting a second load.
        if (!self->bank->reload([] { return true; }))
            ++self->refused;
        return 0;
    }
};

TEST_F(ReaderBankTest, AReloadAskedForDuringAPassIsRefused)
{
    Tarvik::Service own;
    Reentering module;
    module.bank = bank.get();
    own.registModule(&module, nullptr, nullptr, &Reentering::run, nullptr, nullptr);
    ASSERT_EQ(own.start(), 0);
    ReaderBank reentered(&own);
    shelf.bank = &reentered;
    module.bank = &reentered;
    // Twenty loads bring exactly one progress call and so one runner pass, which is why the module
    // asks once. All twenty readers share the name "a" and read the same file, which need only
    // exist by the time of the reload.
    for (int i = 0; i < 20; ++i)
        reentered.registOrignEntry(new FileReader(shelf, "a"));
    std::ofstream(shelf.folder + "/a.txt") << "a";
    ASSERT_TRUE(reentered.reload([&] { return reentered.sleepInLoading(); }));
    EXPECT_EQ(module.asked, 1);
    EXPECT_EQ(module.refused, 1);
    EXPECT_EQ(reentered.getPublicReadVersion(), 1u);
    EXPECT_FALSE(reentered.sleepInLoading()); // only while loading
    // Taken out while both still live; `module` is destroyed before `own`, which would otherwise
    // keep an entry for a dead module.
    own.unregistModule(&module);
}

TEST_F(ReaderBankTest, ManyReloadsDropEveryOldInstance)
{
    add("a");
    add("b", {"a"});
    add("c", {"b"});
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(bank->reload([] { return true; }));
        // i % 3 walks over "a", "b" and "c", so the single reload takes in three, two or one
        // readers in turn. Each loop publishes twice, which gives version 200 after 100 loops.
        ASSERT_TRUE(bank->reload(pub(size_t(i % 3)), [] { return true; }));
    }
    EXPECT_EQ(bank->getPublicReadVersion(), 200u);
    EXPECT_EQ(shelf.live, 6); // the public set and one set of candidates
}

} // namespace

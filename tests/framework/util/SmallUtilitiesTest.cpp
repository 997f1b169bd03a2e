/*
 * The tests drive small helpers and compare visible results: tokens, log text, sent batches, run
 * order and converted values. Where time matters, ManualClock replaces the clock's source, so
 * costs and due times are exact and nothing has to wait; TempLogDir sends the log to a temporary
 * folder and reads it back. Clock, log and modules are shared by the process, so both guards undo
 * their change when destroyed, and tests that create a module destroy it at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/log/Log.h"
#include "framework/net/Message.h"
#include "framework/service/Service.h"
#include "framework/time/Clock.h"
#include "framework/util/CheckRunTime.h"
#include "framework/util/ParameterValue.h"
#include "framework/util/RunTimeMonitor.h"
#include "framework/util/StringSplit.h"
#include "framework/util/VectorPacker.h"
#include "framework/util/VectorSender.h"
#include "framework/util/WorkFlow.h"

using namespace Tarvik;
namespace fs = std::filesystem;

namespace {

// Drives the framework clock by hand; restores the system one afterwards.
class ManualClock {
public:
    explicit ManualClock(int64_t start) : m_now(start)
    {
        // The source captures this object, so it must not be moved or copied while installed.
        Clock::setTimeSource([this] { return m_now; });
        Clock::instance().setTime();
    }
    ~ManualClock()
    {
        // The source is removed before the refresh, since it refers to an object about to vanish.
        Clock::setTimeSource(nullptr);
        Clock::instance().setTime();
    }
    void set(int64_t ms)
    {
        m_now = ms;
        Clock::instance().setTime();
    }

private:
    int64_t m_now;
};

class TempLogDir {
public:
    TempLogDir()
    {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array.
        char pattern[] = "/tmp/kelm-util-XXXXXX";
        m_dir = mkdtemp(pattern);
        Log::instance().setFileAbsolutePath(m_dir.string());
    }
    ~TempLogDir()
    {
        // The log leaves the folder before the folder is deleted.
        Log::instance().resetFileAbsolutePath();
        fs::remove_all(m_dir);
    }
    // Joins the contents of matching files at any depth. Directory order is unspecified, so
    // callers search for fragments and do not rely on the order of files.
    std::string logged(const std::string& nameContains) const
    {
        std::string all;
        for (const auto& e : fs::recursive_directory_iterator(m_dir)) {
            if (e.is_regular_file() && e.path().filename().string().find(nameContains) != std::string::npos) {
                std::ifstream in(e.path());
                std::stringstream ss;
                ss << in.rdbuf();
                all += ss.str();
            }
        }
        return all;
    }

private:
    fs::path m_dir;
};

} // namespace

TEST(SplitString, DropsEmptyPiecesAndCutsLongText)
{
    struct Case {
        std::string text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        {"one,,two;three", ",;", {"one", "two", "three"}},
        {",,lead and trail;;", ",;", {"lead and trail"}},
        {"1#host_2#other", "#_", {"1", "host", "2", "other"}},
        {"scripts\\ui\\main.lua", "\\", {"scripts", "ui", "main.lua"}},
        {"", ",", {}},
        {",,,", ",", {}},
    };
    for (const Case& c : cases) {
        // The stale entry shows that splitString discards earlier contents, even for empty text.
        std::vector<std::string> tokens = {"stale"};
        splitString(c.text, tokens, c.delimiters);
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
    // Only the first 5000 characters count: a word across the cut is cut.
    std::string text = std::string(4998, 'a') + ",bcdef" + std::string(994, 'z');
    // 4998 letters and the comma fill 4999 places, leaving room for just the b of "bcdef".
    std::vector<std::string> tokens;
    splitString(text, tokens, ",");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1], "b");
}

TEST(CheckRunTime, LogsWhenTheScopeReachesItsLimit)
{
    TempLogDir dir;
    ManualClock clock(1000000);
    {
        // A limit of 0 is met by a cost of 0, so reaching the limit is enough to log. The line is
        // written when the scope closes, which is why the checks sit in blocks of their own and
        // the log is read after them.
        CheckRunTime always("zero", "file.cpp", 12, 0);
        always.setContext1("player", 7);
    }
    {
        // 49 ms stays one below the limit of 50, so nothing is logged.
        CheckRunTime fast("fast", "file.cpp", 20, 50);
        clock.set(1000049);
    }
    {
        // Starts at 1000049, where the previous block left the clock, and so costs exactly 60.
        CheckRunTime slow("slow", "file.cpp", 30, 50);
        clock.set(1000049 + 60);
    }
    std::string log = dir.logged("time");
    EXPECT_NE(log.find("file.cpp:12:(zero) cost:0"), std::string::npos) << log;
    EXPECT_NE(log.find("context1 player:7"), std::string::npos) << log;
    EXPECT_EQ(log.find("(fast)"), std::string::npos) << log;
    EXPECT_NE(log.find("file.cpp:30:(slow) cost:60"), std::string::npos) << log;
    EXPECT_EQ(log.find("context2"), std::string::npos);
}

TEST(RunTimeMonitor, ScopesAreIdleUnlessEnabled)
{
    TempLogDir dir;
    ManualClock clock(5000);
    RunTimeMonitor* monitor = Module<RunTimeMonitor>::create();
    ASSERT_FALSE(monitor->isEnabled());
    {
        ModuleRunTimeMonitorHelper module("Idle");
        MessageRunTimeMonitorHelper message(3);
    }
    EXPECT_TRUE(monitor->getModules().empty());

    monitor->setEnabled(true);
    // Matches the clock, so check() at 5012 reports a total of 12 ms.
    monitor->setCheckStartTime(5000);
    {
        ModuleRunTimeMonitorHelper module("NetMessage");
        {
            // The clock moves from 5000 to 5007 inside this scope, so the message and the module
            // around it both cost 7 ms.
            MessageRunTimeMonitorHelper message(337);
            clock.set(5007);
        }
        // The NetMessage scope is still open, so this one is logged as an error and adds no entry
        // to the modules.
        ModuleRunTimeMonitorHelper nested("Clock");  // a second module scope is an error
    }
    {
        MessageRunTimeMonitorHelper orphan(1);  // no module scope open
    }
    ASSERT_EQ(monitor->getModules().size(), 1u);
    EXPECT_EQ(monitor->getModules().front().cost, 7);
    EXPECT_EQ(monitor->getModules().front().messages.front().id, 337);
    clock.set(5012);
    // Writes the module and total reports, then empties the list for the next pass.
    monitor->check();
    EXPECT_TRUE(monitor->getModules().empty());
    std::string one = dir.logged("runtime_one_");
    EXPECT_NE(one.find("NetMessage::run() cost:7 ms"), std::string::npos) << one;
    EXPECT_NE(one.find("0 : MsgID(337) cost:7"), std::string::npos) << one;
    EXPECT_NE(dir.logged("runtime_all_").find("*   all cost:12 ms   *"), std::string::npos);
    std::string err = dir.logged("runtime_err_");
    EXPECT_NE(err.find("ModuleRunTimeMonitorHelper create: g_curModuleInfo is not NULL! "), std::string::npos) << err;
    EXPECT_NE(err.find("MessageRunTimeMonitorHelper create: g_curModuleInfo is NULL! "), std::string::npos) << err;
    Module<RunTimeMonitor>::destroy();
}

TEST(RunTimeMonitor, EveryRunnerPassResetsTheCheckStart)
{
    ManualClock clock(1000);
    RunTimeMonitor* monitor = Module<RunTimeMonitor>::create();
    // Set to 0, so a value of 9000 afterwards can only come from the pass itself.
    monitor->setCheckStartTime(0);
    struct Runs : __ModuleContext {
        int runs = 0;
    } module;
    Service service;
    // Only the run callback is given; the service must still start with the others null.
    service.registModule(&module, nullptr, nullptr,
                         [](__ModuleContext* c) { ++static_cast<Runs*>(c)->runs; return 0; }, nullptr, nullptr);
    ASSERT_EQ(service.start(), 0);
    clock.set(9000);
    ASSERT_EQ(service.runOnce(), 0);
    EXPECT_EQ(monitor->getCheckStartTime(), 9000);
    EXPECT_EQ(module.runs, 1);
    Module<RunTimeMonitor>::destroy();
}

namespace {

// Reads each message back into a vector, so the tests compare what was really packed.
struct FakeSender {
    std::vector<std::vector<uint16_t>> sent;
    void sendMessage(Message& m)
    {
        std::vector<uint16_t> v;
        m >> v;
        sent.push_back(v);
    }
};

// A request record whose list sits behind a header field.
struct ListRequest {
    uint32_t mask = 0;
    std::vector<uint16_t> list;
};

// Fakes packing failures with marker values, so no test has to fill a real message. The mask is
// left out of the stream because FakeSender reads back the bare list.
BufferStream& operator<<(BufferStream& s, const ListRequest& r)
{
    // Element 999 stands for one too big for any message.
    for (uint16_t e : r.list)
        if (e == 999)
            s.onException("too big");
    // Two elements of 500 together overflow a message.
    int big = 0;
    for (uint16_t e : r.list)
        big += e == 500;
    if (big >= 2)
        s.onException("overflow");
    return s << r.list;
}

} // namespace

TEST(VectorSender, SendsFullBatchesThenTheRest)
{
    FakeSender sender;
    std::vector<uint16_t> elements;
    for (uint16_t i = 0; i < 7; ++i)
        elements.push_back(i);
    // Seven elements with a batch limit of 3 give batches of 3, 3 and 1.
    sendVectorMessage(sender, 20, elements, 3);
    EXPECT_EQ(sender.sent, std::vector<std::vector<uint16_t>>({{0, 1, 2}, {3, 4, 5}, {6}}));

    FakeSender none;
    sendVectorMessage(none, 20, std::vector<uint16_t>(), 3);
    EXPECT_TRUE(none.sent.empty());
}

TEST(VectorSender, OverflowingBatchIsResentOneByOne)
{
    FakeSender sender;
    ListRequest request;
    // The first batch {1, 500, 500} overflows, so its elements go out singly; batching then
    // resumes with {2, 3}.
    sendVectorMessage(sender, 20, request, request.list, std::vector<uint16_t>({1, 500, 500, 2, 3}), 3);
    EXPECT_EQ(sender.sent, std::vector<std::vector<uint16_t>>({{1}, {500}, {500}, {2, 3}}));

    // A single element that cannot be packed clears the batch and the error passes on.
    FakeSender lone;
    // With a limit of 1 every push sends at once, so the error surfaces in push itself.
    VectorSender<uint16_t, FakeSender, ListRequest> out(lone, 20, request, request.list, 1);
    EXPECT_THROW(out.push(999), OutOfBoundException);
    // If 999 stayed in the list, the next push would fail as well.
    EXPECT_TRUE(request.list.empty());
    out.push(4);
    EXPECT_EQ(lone.sent, std::vector<std::vector<uint16_t>>({{4}}));
}

TEST(VectorPacker, CallsThePackFunctionWithTheUserData)
{
    std::vector<uint16_t> list = {5, 6};
    // The list is passed twice, as the vector pointer and as the user data, which the function
    // casts back from void*.
    VectorPacker packer(&list, &list, [](Message& m, void* data) { m << *static_cast<std::vector<uint16_t>*>(data); });
    Message m;
    m.ID(3);
    packer.pack(m);
    // The two uint16 elements take 4 of the 9 bytes.
    EXPECT_EQ(m.getSize(), 4u + 1 + 4);
    EXPECT_EQ(packer.getVectorPointer(), &list);
}

namespace {
// Counts its own destruction to show who deletes the units. It keeps a reference to the log and a
// pointer to the counter, so both must outlive the flow that owns it.
struct Recorder : WorkUnit {
    Recorder(std::vector<std::string>& log, std::string name, int* destroyed)
        : m_log(log), m_name(std::move(name)), m_destroyed(destroyed)
    {
    }
    ~Recorder() override { ++*m_destroyed; }
    void run() override { m_log.push_back(m_name); }
    std::vector<std::string>& m_log;
    std::string m_name;
    int* m_destroyed;
};
} // namespace

TEST(WorkFlow, RunsDueUnitsInTimeOrder)
{
    ManualClock clock(1000);
    std::vector<std::string> ran;
    int destroyed = 0;
    {
        WorkFlow flow;
        // Units go in out of order. insert takes an absolute time and delay one relative to the
        // clock, so "a" is due at 1000 + 100 = 1100.
        flow.insert(new Recorder(ran, "c", &destroyed), 1300);
        flow.delay(new Recorder(ran, "a", &destroyed), 100);
        flow.insert(new Recorder(ran, "b", &destroyed), 1200);
        flow.insert(new Recorder(ran, "late", &destroyed), 5000);
        EXPECT_EQ(flow.getEarliestTime(), 1100);
        // 1100 and 1200 have passed, while 1300 is still ahead.
        clock.set(1250);
        flow.routine();
        EXPECT_EQ(ran, std::vector<std::string>({"a", "b"}));
        EXPECT_EQ(flow.getEarliestTime(), 1300);
        // A unit due exactly now runs too.
        clock.set(1300);
        flow.routine();
        EXPECT_EQ(ran.back(), "c");
        // Units are deleted once they have run; "late" is still waiting.
        EXPECT_EQ(destroyed, 3);
    }
    // The unit never due is deleted with the flow, without running.
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(ran.size(), 3u);
}

TEST(ParameterValue, ParsesByKindAndConverts)
{
    ParameterValue i(ParameterValue::TYPE_INT64);
    // Parsing stops at the first character that is not part of the number, and the text is rebuilt
    // from the parsed value.
    i.setString("-42xyz");
    EXPECT_EQ(i.getInt64(), -42);
    EXPECT_EQ(i.getString(), "-42");
    EXPECT_DOUBLE_EQ(i.getDouble(), -42.0);

    ParameterValue u(ParameterValue::TYPE_UINT64);
    // The largest 64-bit value, which a signed parse could not hold.
    u.setString("18446744073709551615");
    EXPECT_EQ(u.getUInt64(), 18446744073709551615ULL);

    ParameterValue d(ParameterValue::TYPE_DOUBLE);
    d.setString("2.5");
    EXPECT_EQ(d.getInt64(), 2);

    ParameterValue dt(ParameterValue::TYPE_DATETIME);
    // Slashes and a dash are accepted on input, but output has one fixed form.
    dt.setString("2024/03/05-06:07:08");
    EXPECT_EQ(dt.getString(), "2024-03-05 06:07:08");
    EXPECT_EQ(dt.getDate().toString(), "2024-03-05");
    EXPECT_EQ(dt.getInt64(), dt.getDateTime().toInt());

    ParameterValue date(ParameterValue::TYPE_DATE);
    date.setString("2024.1.2");
    EXPECT_EQ(date.getString(), "2024-01-02");

    std::string owner = "borrowed";
    ParameterValue t(ParameterValue::TYPE_TEXT);
    // The false asks for borrowing, so owner must stay alive and unchanged while t refers to it.
    // The length of 6 cuts "borrowed" to "borrow". Setting text without that argument ends the
    // borrowing.
    t.setString(owner.c_str(), 6, false);
    EXPECT_TRUE(t.isBorrowed());
    EXPECT_EQ(t.getString(), "borrow");
    t.setString("17");
    EXPECT_FALSE(t.isBorrowed());
    EXPECT_EQ(t.getInt64(), 17);
    // Changing the type converts the stored text instead of dropping it.
    t.setType(ParameterValue::TYPE_INT64);
    EXPECT_EQ(t.getInt64(), 17);

    ParameterValue n;
    // The typed setters also change the kind, so the same object can go from integer to date.
    n.setInt64(5);
    EXPECT_EQ(n.getType(), ParameterValue::TYPE_INT64);
    n.setDate(Date(2020, 2, 29));
    EXPECT_EQ(n.getType(), ParameterValue::TYPE_DATE);
    EXPECT_EQ(n.getInt64(), Date(2020, 2, 29).toInt());
}

/*
 * Drives Service through its life cycle with scripted modules and checks the order of hook calls,
 * the returned codes, the run serial and the logged lines. Each hook adds "kind:label" to one
 * global list and answers from its module, so a test sets the answers, calls start, runOnce, stop
 * or finish, and reads the list back. A hook answer of 0 means done, -1 from start or stop means
 * try again later, and other values are failures. The tests at the end cover Module<T>, which
 * registers hooks according to what a class declares.
 */
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/log/Log.h"
#include "framework/log/NetLog.h"
#include "framework/log/shared/LoggerBufferWriter.h"
#include "framework/service/Module.h"
#include "framework/service/Service.h"
#include "log/LogCapture.h"

using Tarvik::__ModuleContext;
using Tarvik::Service;

namespace {

// Shared by all hooks so that the order across modules is kept. SetUp empties it, and tests clear
// it again midway to look at one phase alone.
std::vector<std::string> g_calls;

// A module context whose hooks answer from scripted queues (last answer repeats).
struct Fake : __ModuleContext {
    explicit Fake(std::string n) : label(std::move(n)) {}
    std::string label;
    std::deque<int> startAnswers{0};
    std::deque<int> stopAnswers{0};
    int runAnswer = 0;
    int finishAnswer = 0;

    // Takes the front answer but keeps the last one in the queue: {-1, 0} answers -1, then 0 for
    // good. The queue must not be empty, as front() is read without a check.
    static int next(std::deque<int>& q)
    {
        int v = q.front();
        if (q.size() > 1)
            q.pop_front();
        return v;
    }
};

// The downcast holds only for contexts that are Fakes, so these hooks must not be registered for
// any other module type.
Fake* fake(__ModuleContext* c) { return static_cast<Fake*>(c); }

int initialHook(__ModuleContext* c) { g_calls.push_back("initial:" + fake(c)->label); return 0; }
int startHook(__ModuleContext* c) { g_calls.push_back("start:" + fake(c)->label); return Fake::next(fake(c)->startAnswers); }
int runHook(__ModuleContext* c) { g_calls.push_back("run:" + fake(c)->label); return fake(c)->runAnswer; }
int stopHook(__ModuleContext* c) { g_calls.push_back("stop:" + fake(c)->label); return Fake::next(fake(c)->stopAnswers); }
int finishHook(__ModuleContext* c) { g_calls.push_back("finish:" + fake(c)->label); return fake(c)->finishAnswer; }

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }

    // Passes a null hook for each phase switched off. The stop hook is always registered, while
    // finish is off unless asked for. Without a start hook the service counts the module as
    // started at once.
    void add(Fake& f, bool start = true, bool run = true, bool finish = false)
    {
        service.registModule(&f, initialHook, start ? startHook : nullptr, run ? runHook : nullptr, stopHook,
                             finish ? finishHook : nullptr);
    }

    // Gives the labels of one kind in call order. The colon is part of the match and is cut off
    // with the kind, so "run:a" yields "a" for kind "run".
    std::vector<std::string> callsOf(const std::string& kind) const
    {
        std::vector<std::string> out;
        for (const std::string& c : g_calls)
            if (c.compare(0, kind.size() + 1, kind + ":") == 0)
                out.push_back(c.substr(kind.size() + 1));
        return out;
    }

    LogCapture capture;
    Service service;
    Fake a{"a"}, b{"b"}, c{"c"};
};

typedef std::vector<std::string> Names;

TEST_F(ServiceTest, HooksRunInRegistrationOrderAndStopInReverse)
{
    add(a, false);
    add(b);
    add(c, true, true, true);
    EXPECT_TRUE(a.isStarted()); // no start hook: started at registration
    EXPECT_FALSE(b.isStarted());
    EXPECT_EQ(service.getRunSerial(), 0u);

    ASSERT_EQ(service.start(), 0);
    EXPECT_EQ(callsOf("initial"), (Names{"a", "b", "c"}));
    EXPECT_EQ(callsOf("start"), (Names{"b", "c"}));
    // A successful start already counts as one, so the two passes below bring the serial to 3.
    EXPECT_EQ(service.getRunSerial(), 1u);
    EXPECT_NE(a.getName(), nullptr);
    EXPECT_NE(std::string(a.getName()).find("Fake"), std::string::npos);

    ASSERT_EQ(service.runOnce(), 0);
    ASSERT_EQ(service.runOnce(), 0);
    EXPECT_EQ(callsOf("run"), (Names{"a", "b", "c", "a", "b", "c"}));
    EXPECT_EQ(service.getRunSerial(), 3u);

    ASSERT_EQ(service.stop(), 0);
    EXPECT_EQ(callsOf("stop"), (Names{"c", "b", "a"}));
    // Only c was registered with a finish hook.
    EXPECT_EQ(callsOf("finish"), (Names{"c"}));
    EXPECT_FALSE(b.isStarted());
    EXPECT_EQ(service.getStatus(), -1); // finished: no longer initialised
    EXPECT_EQ(service.start(), -1);     // a second start is refused
}

TEST_F(ServiceTest, StartRetriesModulesWaitingOnDependences)
{
    add(a);
    add(b);
    a.startAnswers = {-1, 0};
    ASSERT_EQ(service.start(), 0);
    // In the first round a answers -1 and b starts. Because b made progress there is another
    // round, in which only a is asked again.
    EXPECT_EQ(callsOf("start"), (Names{"a", "b", "a"}));
    EXPECT_TRUE(a.isStarted());
    EXPECT_EQ(service.runOnce(), 0);
}

TEST_F(ServiceTest, StartWithoutProgressReportsEveryModuleLeft)
{
    add(a);
    add(b);
    add(c);
    // These queues hold nothing but -1, so a and c never start. Once b is up, a round brings no
    // progress and start gives up instead of looping for ever.
    a.startAnswers = {-1};
    c.startAnswers = {-1};
    EXPECT_EQ(service.start(), -1);
    EXPECT_EQ(service.getStatus(), -1);
    std::string log = LogCapture::readFile(capture.generalPath());
    std::string fatal = LogCapture::readFile(capture.generalPath("Fatal_"));
    // One line per module left (a and c, not b).
    const std::string line =
        "[FATAL] [INT Tarvik::Service::start()]: dependence failed,can't start module[" + std::string(a.getName()) + "]";
    for (const std::string& text : {log, fatal}) {
        size_t first = text.find(line);
        ASSERT_NE(first, std::string::npos);
        size_t second = text.find(line, first + 1);
        ASSERT_NE(second, std::string::npos);
        EXPECT_EQ(text.find(line, second + 1), std::string::npos);
    }
    g_calls.clear();
    EXPECT_EQ(service.runOnce(), -1);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ServiceTest, StartFailureStopsLaterStartHooks)
{
    add(a);
    add(b);
    add(c);
    // 7 is neither done nor a request to retry, so start returns it at once and c is never asked.
    // The same code then stays as the status, and runOnce returns it without running a hook.
    b.startAnswers = {7};
    EXPECT_EQ(service.start(), 7);
    EXPECT_EQ(callsOf("start"), (Names{"a", "b"}));
    EXPECT_NE(LogCapture::readFile(capture.generalPath()).find(
                  "[FATAL] [INT Tarvik::Service::start()]: module start fail, name[" + std::string(b.getName())
                  + "], code[7]"),
              std::string::npos);
    EXPECT_EQ(service.runOnce(), 7);
    EXPECT_TRUE(callsOf("run").empty());
}

TEST_F(ServiceTest, RunOnceBeforeStartFailsForGood)
{
    // Having no start hook, a already counts as started, yet its run hook must not be called: the
    // service itself was never started.
    add(a, false);
    EXPECT_EQ(service.runOnce(), -1);
    EXPECT_EQ(service.runOnce(), -1);
    EXPECT_TRUE(callsOf("run").empty());
    EXPECT_EQ(service.getStatus(), -1);
}

TEST_F(ServiceTest, FailingRunHookIsStickyAndLoggedByKind)
{
    struct Case {
        bool signalModule;
        const char* line;
    };
    const Case cases[] = {
        {true, "[WARN] [INT Tarvik::Service::runOnce()]:module [%s] fail, code[10]"},
        {false, "[FATAL] [INT Tarvik::Service::runOnce()]: module run fail, name[%s], code[10]"},
    };
    for (const Case& tc : cases) {
        // A capture of its own for each case, so the line expected in one cannot be found in the
        // log of the other.
        LogCapture local;
        Service s;
        Fake first{"first"}, failing{"failing"}, after{"after"};
        for (Fake* f : {&first, &failing, &after})
            s.registModule(f, nullptr, nullptr, runHook, stopHook, nullptr);
        if (tc.signalModule)
            s.setSignalModule(&failing);
        ASSERT_EQ(s.start(), 0);
        ASSERT_EQ(s.runOnce(), 0);
        failing.runAnswer = 10;
        g_calls.clear();
        EXPECT_EQ(s.runOnce(), 10);
        EXPECT_EQ(callsOf("run"), (Names{"first", "failing"}));
        g_calls.clear();
        EXPECT_EQ(s.runOnce(), 10);
        EXPECT_EQ(s.runOnce(), 10);
        EXPECT_TRUE(g_calls.empty());
        // One for start and one for the good pass. The pass that failed and the refused ones after
        // it do not count.
        EXPECT_EQ(s.getRunSerial(), 2u);

        char expected[256];
        snprintf(expected, sizeof(expected), tc.line, failing.getName());
        EXPECT_NE(LogCapture::readFile(local.generalPath()).find(expected), std::string::npos) << expected;
        EXPECT_EQ(s.stop(), 0); // stop ignores the run failure
    }
}

TEST_F(ServiceTest, InitModuleStartsFirstAndStopsLast)
{
    add(a);
    add(b);
    add(c, true, true, true);
    // c is registered last, so only this call can bring it to the front of the start order and, in
    // reverse, to the end of the stop order.
    service.setInitModule(&c);
    ASSERT_EQ(service.start(), 0);
    EXPECT_EQ(callsOf("start"), (Names{"c", "a", "b"}));
    ASSERT_EQ(service.stop(), 0);
    EXPECT_EQ(callsOf("stop"), (Names{"b", "a", "c"}));
}

TEST_F(ServiceTest, StopRetriesAndFailsWithoutProgress)
{
    add(a, false, false, true);
    add(b, false, false, true);
    b.stopAnswers = {-1, 0};
    // Stopping works without a start because neither module has a start hook. b answers -1, a
    // stops, and b is asked again and stops; only then do the finish hooks run.
    EXPECT_EQ(service.stop(), 0);
    EXPECT_EQ(callsOf("stop"), (Names{"b", "a", "b"}));
    EXPECT_EQ(callsOf("finish"), (Names{"b", "a"}));

    g_calls.clear();
    // The -1 now repeats for ever, while b has only its final 0 left, so the retries end without
    // progress and no finish hook is reached.
    a.stopAnswers = {-1};
    EXPECT_EQ(service.stop(), -1);
    EXPECT_TRUE(callsOf("finish").empty());
    EXPECT_NE(LogCapture::readFile(capture.generalPath()).find(
                  "[INT Tarvik::Service::stop()]: dependence failed,can't stop module["),
              std::string::npos);

    g_calls.clear();
    a.stopAnswers = {5};
    EXPECT_EQ(service.stop(), 5); // a hard failure returns at once, without finishing
    EXPECT_TRUE(callsOf("finish").empty());
}

TEST_F(ServiceTest, FinishKeepsTheLastFailure)
{
    add(a, false, false, true);
    add(b, false, false, true);
    a.finishAnswer = 3;
    b.finishAnswer = 4;
    // finish list is in reverse registration order: b then a.
    EXPECT_EQ(service.finish(), 3);
    EXPECT_EQ(service.getStatus(), 3);
}

// A module class through Module<T>: the hooks it registers follow what it declares, and
// the use count holds back its stop.
struct Counted : Tarvik::Module<Counted> {
    int start() { return 0; }
    int run() { ++runs; return 0; }
    int stop() { ++stops; return 0; }
    int runs = 0;
    int stops = 0;
};

// Declares neither start, run nor stop. It still gets a place in the stop list and counts as
// started from registration.
struct ReaderLike : Tarvik::Module<ReaderLike> {
    int initial() { return 0; }
};

template <class List>
bool listed(const List& list, const __ModuleContext* c)
{
    for (const auto& e : list)
        if (e.context == c)
            return true;
    return false;
}

TEST(ModuleTest, RegistersTheHooksTheClassDeclares)
{
    Service* global = Service::getInstance();
    // The global service may already hold modules of the framework, so the test compares sizes
    // before and after instead of expecting empty lists.
    const size_t modulesBefore = global->getModules().size();
    const size_t stopsBefore = global->getStopList().size();
    {
        Counted counted;
        ReaderLike reader;
        // Nothing is registered by hand here: constructing the two objects puts them in the global
        // lists, and leaving the block takes them out.
        EXPECT_TRUE(listed(global->getStartList(), &counted));
        EXPECT_TRUE(listed(global->getRunList(), &counted));
        EXPECT_TRUE(listed(global->getStopList(), &counted));
        EXPECT_FALSE(listed(global->getInitialList(), &counted));
        EXPECT_TRUE(listed(global->getInitialList(), &reader));
        EXPECT_FALSE(listed(global->getRunList(), &reader));
        EXPECT_TRUE(listed(global->getStopList(), &reader));
        EXPECT_TRUE(reader.isStarted());
        EXPECT_FALSE(counted.isStarted());
    }
    // Gone modules leave no entries behind.
    EXPECT_EQ(global->getModules().size(), modulesBefore);
    EXPECT_EQ(global->getStopList().size(), stopsBefore);
}

TEST(ModuleTest, UseCountBlocksStopUntilReleased)
{
    LogCapture capture;
    Counted counted;
    Service s;
    s.registModule(&counted, nullptr, nullptr, nullptr, &Tarvik::Module<Counted>::stop, nullptr);
    // Registering without a start hook marked the module as started, so the flag is cleared by
    // hand to reach the not-started case, and set again below.
    counted.m_started = 0;

    // Not started: stop answers 0 without calling the module.
    EXPECT_EQ(Tarvik::Module<Counted>::stop(&counted), 0);
    EXPECT_EQ(counted.stops, 0);

    counted.m_started = 1;
    counted.addUseCount();
    // While the use count is held, the static stop wrapper answers -1 without calling the class's
    // own stop(). The service sees no progress and gives up, and the module stays started, so the
    // same call can succeed after the release.
    EXPECT_EQ(s.stop(), -1);
    EXPECT_EQ(counted.stops, 0);
    EXPECT_TRUE(counted.isStarted());
    counted.releaseUseCount();
    EXPECT_EQ(s.stop(), 0);
    EXPECT_EQ(counted.stops, 1);
    EXPECT_FALSE(counted.isStarted());
}

TEST(ModuleTest, CreateMakesOneInstanceAndDestroyClearsIt)
{
    Counted* first = Tarvik::Module<Counted>::create();
    // A second create() hands back the existing instance, so one destroy() is enough however often
    // create() was called.
    EXPECT_EQ(Tarvik::Module<Counted>::create(), first);
    EXPECT_EQ(Tarvik::Module<Counted>::m_instance, first);
    Tarvik::Module<Counted>::destroy();
    EXPECT_EQ(Tarvik::Module<Counted>::m_instance, nullptr);
    Tarvik::Module<Counted>::destroy(); // nothing left: no effect
}

} // namespace

#include "framework/log/Log.h"
#include "framework/log/LogMonitorBank.h"
#include "framework/log/LoggerAppenderStorage.h"
#include "framework/time/Clock.h"
#include "framework/time/Signal.h"

namespace {

// Which hooks the framework's own modules take part in.
template <class T>
std::string hooksOf()
{
    using namespace Tarvik::moduledetail;
    // One place per hook in the order initial, start, run, with a dash where the class declares
    // none: "--r" is a module that only runs, "-s-" one that only starts.
    std::string s;
    s += HasInitial<T>::value ? "i" : "-";
    s += HasStart<T>::value ? "s" : "-";
    s += HasRun<T>::value ? "r" : "-";
    return s;
}

TEST(ModuleTest, FrameworkModulesDeclareTheirHooks)
{
    EXPECT_EQ(hooksOf<Tarvik::Clock>(), "--r");
    EXPECT_EQ(hooksOf<Tarvik::Signal>(), "--r");
    EXPECT_EQ(hooksOf<Tarvik::Log>(), "---");
    EXPECT_EQ(hooksOf<Tarvik::LogMonitorBank>(), "---");
    EXPECT_EQ(hooksOf<Tarvik::LoggerAppenderStorage>(), "---");
    EXPECT_EQ(hooksOf<Tarvik::NetLog>(), "---");
    EXPECT_EQ(hooksOf<Tarvik::LoggerBufferWriter>(), "-s-");
}

} // namespace

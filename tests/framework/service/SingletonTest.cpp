/*
 * Pins down lifetime and ordering rules for singletons, release lists and modules. The callbacks
 * and destructors here leave marks in globals or in a file, and the tests compare the resulting
 * sequences. The exit test runs in a child process because its destructors fire only while a
 * process ends. The catalogue tests hand modules over in a shuffled order and check that their
 * slots decide creation and run order.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/log/Log.h"
#include "framework/service/Module.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/service/Releaser.h"
#include "framework/service/Singleton.h"
#include "log/LogCapture.h"

namespace {

// The constructor asks for the instance while getInstance() is still building it. The nested call
// has to return this same object, so the instance pointer must be set before this body runs;
// otherwise the request would start a second construction.
struct Reentrant : Tarvik::Singleton<Reentrant> {
    Reentrant() { seenDuringConstruction = Tarvik::Singleton<Reentrant>::getInstance(); }
    Reentrant* seenDuringConstruction;
};

TEST(SingletonTest, CreatesOnceAndSeesItselfDuringConstruction)
{
    Reentrant* r = Reentrant::getInstance();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->seenDuringConstruction, r);
    EXPECT_EQ(Reentrant::getInstance(), r);
    Reentrant::destroy();
    EXPECT_EQ(Reentrant::peekInstance(), nullptr);
    Reentrant::destroy(); // null is skipped
}

// Each callback appends its own number, so the vector shows both which callbacks ran and in what
// order. It is a global because the callbacks take no arguments and have no other way to report.
std::vector<int> g_released;
void releaseOne() { g_released.push_back(1); }
void releaseTwo() { g_released.push_back(2); }

// Points at a list local to the test below, so releaseAndRecordMore() may run only while that test
// is active.
Tarvik::ReleaseList* g_growing = nullptr;
void releaseAndRecordMore()
{
    g_released.push_back(3);
    g_growing->record(&releaseTwo);
}

TEST(ReleaseListTest, CallsInRecordingOrderOnceIncludingLateRecords)
{
    g_released.clear();
    Tarvik::ReleaseList list;
    g_growing = &list;
    list.record(&releaseOne);
    list.record(&releaseAndRecordMore);
    list.record(&releaseOne);
    list.releaseAll();
    // releaseOne was recorded twice and runs twice, so equal entries are not merged. releaseTwo is
    // recorded while the list is being released; it goes to the end and still runs in the same
    // pass, which gives 1, 3, 1, 2.
    EXPECT_EQ(g_released, (std::vector<int>{1, 3, 1, 2}));
    // A second release finds nothing left to call, so the count stays at four.
    list.releaseAll();
    EXPECT_EQ(g_released.size(), 4u);
}

// At process exit modules go first, then singletons, each in creation order.
int g_exitTrace = -1;
// Writes only the first character of the text. While g_exitTrace is -1 nothing is written, so
// these types can also be destroyed in a process that opened no trace file.
void trace(const char* what)
{
    if (g_exitTrace >= 0) {
        // The byte goes straight to the descriptor, so it does not depend on stream buffers being
        // flushed during exit.
        ssize_t n = write(g_exitTrace, what, 1);
        (void)n;
    }
}
struct ModuleA : Tarvik::Module<ModuleA> { ~ModuleA() override { trace("A"); } };
struct ModuleC : Tarvik::Module<ModuleC> { ~ModuleC() override { trace("C"); } };
struct SingleB : Tarvik::Singleton<SingleB> { ~SingleB() { trace("B"); } };
struct SingleD : Tarvik::Singleton<SingleD> {
    ~SingleD()
    {
        trace("D");
        // Logging this late recreates the log after the modules are gone; it must still work.
        Tarvik::Log::instance().logerror_f("late %s", "record");
    }
};

TEST(ReleaseListTest, ExitDestroysModulesThenSingletonsInCreationOrder)
{
    // The child shares no memory with the test process, so it reports through a file in the
    // capture directory. It must end with std::exit, because _exit would skip the exit handlers
    // and static destructors.
    LogCapture capture;
    const std::string path = capture.dir() + "/trace";
    EXPECT_EXIT(
        {
            g_exitTrace = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // The log made at exit writes below the working directory.
            if (chdir(capture.dir().c_str()) != 0)
                _exit(2);
            Tarvik::Module<ModuleA>::create();
            SingleB::getInstance();
            Tarvik::Module<ModuleC>::create();
            SingleD::getInstance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Creation is interleaved as A, B, C, D. Modules go first in their own order, A then C,
    // followed by the singletons B then D.
    EXPECT_EQ(LogCapture::readFile(path), "ACBD");
    std::string late = LogCapture::readFile(capture.dir() + "/log/Error__Undefined_Implement_2015-03-07.log");
    EXPECT_EQ(late, "[12:00:00]: [ERROR] late record\n");
}

// The catalogue fixes the creation order, and with it the order of each frame's run hooks.
TEST(ModuleCatalogueTest, RunHooksFollowTheCatalogueNotTheProvidingOrder)
{
    using Tarvik::ModuleSlot;
    struct Named : Tarvik::__ModuleContext {
        explicit Named(const char* n) : label(n) {}
        const char* label;
    };
    // Static storage lets the hook lambda below use the vector without a capture; a lambda with a
    // capture would not convert to a plain function pointer. It is cleared first so that repeated
    // runs in one process start empty.
    static std::vector<std::string> ran;
    ran.clear();
    Tarvik::ModuleHook run = [](Tarvik::__ModuleContext* c) {
        // The downcast holds because every context registered with this service is a Named.
        ran.push_back(static_cast<Named*>(c)->label);
        return 0;
    };
    Tarvik::Service service;
    Named net("NetMessage"), clock("Clock"), quira("QuiraService"), signal("Signal"), selector("Selector"),
        reader("Reader");
    // Builds a creator that registers the module only when the catalogue calls it. It refers to
    // the Named object and the service, so both must outlive createAll().
    auto registering = [&](Named& n) {
        return [&service, &n, run] { service.registModule(&n, nullptr, nullptr, run, nullptr, nullptr); };
    };
    Tarvik::ModuleCatalogue catalogue;
    // Selector comes first here and NetMessage last, and Reader precedes Clock. The expected order
    // is therefore neither this order nor its exact reverse, and only sorting by slot can produce
    // it.
    catalogue.provide(ModuleSlot::Selector, "Selector", registering(selector));
    catalogue.provide(ModuleSlot::Signal, "Signal", registering(signal));
    catalogue.provide(ModuleSlot::QuiraService, "QuiraService", registering(quira));
    catalogue.provide(ModuleSlot::Readers, "Reader", registering(reader));
    catalogue.provide(ModuleSlot::Clock, "Clock", registering(clock));
    catalogue.provide(ModuleSlot::NetMessage, "NetMessage", registering(net));
    catalogue.provide(ModuleSlot::NetMessage, "NetMessage", registering(net)); // a repeat is ignored
    catalogue.createAll();
    catalogue.createAll(); // nothing is made twice

    EXPECT_EQ(catalogue.order(),
              (std::vector<std::string>{"NetMessage", "Reader", "Clock", "QuiraService", "Signal", "Selector"}));
    // Seven provide() calls and two createAll() calls still register six modules.
    ASSERT_EQ(service.getModules().size(), 6u);
    ASSERT_EQ(service.start(), 0);
    ASSERT_EQ(service.runOnce(), 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"NetMessage", "Reader", "Clock", "QuiraService", "Signal", "Selector"}));
}

TEST(ModuleCatalogueTest, FrameworkModulesTakeTheirSlots)
{
    // No creator is needed, since the test only reads order() and never calls createAll().
    // Selector is provided before the framework's modules and must still end up between NetLog and
    // LoggerBufferWriter, listed once.
    Tarvik::ModuleCatalogue catalogue;
    catalogue.provide(Tarvik::ModuleSlot::NetMessage, "NetMessage", nullptr);
    catalogue.provide(Tarvik::ModuleSlot::Selector, "Tarvik::Selector", nullptr);
    Tarvik::provideFrameworkModules(catalogue);
    EXPECT_EQ(catalogue.order(),
              (std::vector<std::string>{"NetMessage", "Tarvik::Log", "Tarvik::Clock", "Tarvik::Signal",
                                        "Tarvik::LogMonitorBank", "Tarvik::NetLog", "Tarvik::Selector",
                                        "Tarvik::LoggerBufferWriter", "Tarvik::LoggerAppenderStorage",
                                        "CommonConfig", "ReaderBank"}));
    EXPECT_STREQ(Tarvik::moduleSlotName(Tarvik::ModuleSlot::QuiraService), "QuiraService");
}

} // namespace

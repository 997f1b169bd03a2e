/*
 * Exercises the script layer in three independent tests: the service's start, run and stop cycle
 * with Lua timers, the script list's parsing and saving, and the order of modules in the
 * catalogue. The first test swaps in a hand-driven clock and a temporary log folder, both
 * process-wide, and puts them back at its end. The two helpers collect the log text and count
 * messages in it.
 */
#include "ScriptLuaHelpers.h"

#include <dirent.h>

#include <algorithm>

#include <fstream>
#include <sstream>

#include "framework/log/Log.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/time/Clock.h"
#include "script/controller/CLuaController.h"
#include "script/service/QuiraScriptManager.h"
#include "script/service/QuiraService.h"

namespace {

// Everything written to the log files under a folder.
std::string logText(const std::string& folder)
{
    std::string all;
    // A folder that can't be opened is skipped, so the log subfolder need not exist. Directory
    // entries come in no fixed order, which is why callers should count messages rather than
    // compare positions.
    for (const std::string& sub : {folder, folder + "/log"}) {
        DIR* d = opendir(sub.c_str());
        if (!d)
            continue;
        while (dirent* e = readdir(d)) {
            std::ifstream in(sub + "/" + e->d_name);
            std::stringstream ss;
            ss << in.rdbuf();
            all += ss.str();
        }
        closedir(d);
    }
    return all;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(ScriptTest, ServiceDrivesTimersWithTheClockAndReleasesAtStop)
{
    TempDir logs;
    Tarvik::Log::instance().setFileAbsolutePath(logs.path());
    int64_t now = 1000;
    Tarvik::Clock::setTimeSource([&now] { return now; });
    Tarvik::Clock::instance().setTime();

    QuiraService service;
    bank()->setLogFunc([this](const char* t) { logs_.push_back(t); });
    EXPECT_EQ(service.start(), 0);
    EXPECT_FALSE(service.isListening());

    QuiraSpace* s = space(withLog(trig("tick") + R"(
function main()
  local h = QuiraCreateTimer()
  QuiraSetTimerPeriodTime(h, 10)
  QuiraSetTimerRepeat(h, true)
  QuiraRegisterTimeEvent("tick", "te", h)
  QuiraSetTimerOnOff(h, true)
end)"));
    ASSERT_NE(s, nullptr);
    // A period of 10 spans 100 clock units here: from 1000, nothing is due at 1099, while 1100,
    // 1200 and 1300 have all passed by the next run, which must deliver all three ticks in one
    // call.
    now = 1099;
    Tarvik::Clock::instance().setTime();
    EXPECT_EQ(service.run(), 0);
    EXPECT_EQ(seen(s), "");
    now = 1300;
    Tarvik::Clock::instance().setTime();
    service.run();
    EXPECT_EQ(seen(s), "tick,tick,tick");

    // Registers the space so that the lookup of 5 after stop() has an entry that could have gone
    // stale.
    CLuaController::Register(s, 5, "test", "");
    EXPECT_EQ(service.stop(), 0);
    EXPECT_EQ(QuiraSpaceBank::peekInstance(), nullptr);
    EXPECT_EQ(QuiraTimerBank::peekInstance(), nullptr);
    EXPECT_EQ(CLuaController::GetQuiraSpace_ByQST(5), nullptr); // no entry reaches the released bank
    EvUICustomMessageMsg msg(1);
    CLuaController::ActiveSpaceMessage(5, &msg);

    std::string text = logText(logs.path());
    EXPECT_EQ(count(text, "Can't Find LestenIP,Quira-Server Will not Listen For Quira-Client!"), 1u);
    EXPECT_EQ(count(text, "QuiraServer start"), 1u);
    EXPECT_EQ(count(text, "QuiraServer stop"), 1u);
    // The time source refers to the local variable now, so it has to be removed before this
    // function returns.
    Tarvik::Clock::setTimeSource(nullptr);
    Tarvik::Clock::instance().setTime();
    Tarvik::Log::instance().resetFileAbsolutePath();
}

TEST(ScriptList, LoadSaveAndRefusals)
{
    TempDir dir;
    // Two of the five lines survive: the "#" line, the one with no colon and the second "a/b" are
    // dropped, and spaces, tabs and the carriage return are trimmed. Dropping lines doesn't make
    // the list dirty.
    std::string file = dir.write("QuiraScript.lst", "  a/b = ui/a.lua : 3\n"
                                                     "#  c = ui/c.lua : 1\n"
                                                     "d = no colon\n"
                                                     "a/b = other.lua : 4\n"
                                                     "z=\tz.lua\t:\t2\r\n");
    QuiraScriptManager list;
    list.setConfigPath(file);
    EXPECT_EQ(list.start(), 0);
    EXPECT_EQ(list.size(), 2u);
    ASSERT_NE(list.find("a/b"), nullptr);
    EXPECT_EQ(list.find("a/b")->path, "ui/a.lua");
    EXPECT_EQ(list.find("a/b")->type, 3);
    EXPECT_EQ(list.find("c"), nullptr);
    EXPECT_EQ(list.find("z")->path, "z.lua");
    EXPECT_FALSE(list.isDirty());
    ASSERT_NE(list.getPaths(3), nullptr);
    EXPECT_EQ(list.getPaths(3)->size(), 1u);

    EXPECT_FALSE(list.setScriptInfo("a/b", "x.lua", 4)); // listed with another type
    // The next three values contain "=", ":" or a newline, which the file format itself uses, so a
    // saved line could read back as something else.
    EXPECT_FALSE(list.setScriptInfo("x=y", "x.lua", 1));
    EXPECT_FALSE(list.setScriptInfo("x", "c:/x.lua", 1));
    EXPECT_FALSE(list.setScriptInfo("x\ny = evil", "x.lua", 1));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.setScriptInfo("a/b", "ui/new.lua", 3)); // saved at once
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    // Saving rewrites the whole file from the entries held, so the "#" line and the rejected ones
    // are gone.
    EXPECT_EQ(ss.str(), "a/b = ui/new.lua : 3\nz = z.lua : 2\n");

    // Unlike setScriptInfo, removal just marks the list dirty, and stop() does the writing.
    EXPECT_TRUE(list.removeScriptInfo("z"));
    EXPECT_FALSE(list.removeScriptInfo("z"));
    EXPECT_TRUE(list.isDirty());
    EXPECT_EQ(list.stop(), 0);
    std::ifstream again(file);
    std::stringstream s2;
    s2 << again.rdbuf();
    EXPECT_EQ(s2.str(), "a/b = ui/new.lua : 3\n");
    EXPECT_FALSE(list.isDirty());

    // No list file yet: stop writes an empty one.
    QuiraScriptManager fresh;
    std::string none = dir.path() + "/none.lst";
    fresh.setConfigPath(none);
    fresh.start();
    EXPECT_TRUE(fresh.isDirty());
    fresh.stop();
    std::ifstream made(none);
    EXPECT_TRUE(made.good());
}

TEST(ScriptModules, SlotsKeepTheRunHookOrder)
{
    Tarvik::ModuleCatalogue catalogue;
    Tarvik::provideFrameworkModules(catalogue);
    provideScriptModules(catalogue);
    std::vector<std::string> order = catalogue.order();
    // A name that isn't found gives order.size(), which would pass as "last", hence the contains
    // checks before the comparisons.
    auto at = [&](const std::string& n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    ASSERT_TRUE(catalogue.contains("QuiraService"));
    ASSERT_TRUE(catalogue.contains("QuiraScriptManager"));
    EXPECT_LT(at("Tarvik::Clock"), at("QuiraService"));
    EXPECT_LT(at("QuiraService"), at("QuiraScriptManager"));
    EXPECT_LT(at("QuiraScriptManager"), at("Tarvik::Signal"));
}

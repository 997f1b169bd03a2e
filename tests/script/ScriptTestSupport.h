/*
 * Gives script tests a clean space bank and timer bank, a temporary folder for script files, and
 * lists of the log and error lines the bank reports. A test writes script text through the
 * fixture, gets a live space back, and then checks Lua globals or the captured lines. The banks
 * are process-wide, so they are released both before and after a test.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/timer/QuiraTimerBank.h"

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir()
    {
        // A writable array, because mkdtemp replaces the X's in place.
        char tmpl[] = "/tmp/kelm-script-XXXXXX";
        const char* made = mkdtemp(tmpl);
        m_path = made ? made : "/tmp";
    }
    ~TempDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& path() const { return m_path; }
    std::string write(const std::string& relative, const std::string& text) const
    {
        std::string full = m_path + "/" + relative;
        // Everything before the last slash is created first, so "a/b.lua" makes folder a. An
        // existing file of the same name is overwritten.
        std::string dir = full.substr(0, full.rfind('/'));
        std::system(("mkdir -p '" + dir + "'").c_str());
        std::ofstream(full) << text;
        return full;
    }

private:
    std::string m_path;
};

// A fresh space bank with captured log and error lines; released at the end.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuiraSpaceBank::release();
        QuiraTimerBank::release();
        QuiraSpaceBank* bank = QuiraSpaceBank::getInstance();
        bank->initMaxSpaces(8);
        // Both callbacks capture this fixture, so the bank must be released before the fixture
        // goes; TearDown() does that while the lists and the folder still exist.
        bank->setLogFunc([this](const char* t) { logs.push_back(t); });
        bank->setErrorFunc([this](const char* t) { errors.push_back(t); });
    }
    void TearDown() override
    {
        QuiraSpaceBank::release();
        QuiraTimerBank::release();
    }

    QuiraSpaceBank* bank() { return QuiraSpaceBank::getInstance(); }

    // A live space of the given type running the script text (which must define main).
    QuiraSpace* space(const std::string& script, QUIRA_SPACETYPE type = 0, const char* name = "test")
    {
        // The name serves as file name and space name, so a test with two spaces should pass
        // different names, or the second overwrites test.lua.
        std::string path = dir.write(std::string(name) + ".lua", script);
        return bank()->createSpace(name, path.c_str(), type, nullptr, false);
    }

    // Runs Lua text in the space and answers the global's number value.
    static double global(QuiraSpace* s, const char* name)
    {
        // Only reads the global; no text is run. A missing or non-numeric global gives 0, so a
        // test expecting 0 cannot tell it from an unset one.
        lua_State* L = s->getLuaState();
        lua_getglobal(L, name);
        double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }
    static std::string globalString(QuiraSpace* s, const char* name)
    {
        lua_State* L = s->getLuaState();
        lua_getglobal(L, name);
        const char* v = lua_tostring(L, -1);
        // A missing global gives "<nil>", which keeps it apart from an empty string.
        std::string r = v ? v : "<nil>";
        lua_pop(L, 1);
        return r;
    }

    // Matches a part of an error line, whereas hasLog() wants the whole line to be equal.
    bool hasError(const std::string& text) const
    {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos)
                return true;
        return false;
    }
    bool hasLog(const std::string& text) const
    {
        for (const std::string& e : logs)
            if (e == text)
                return true;
        return false;
    }

    TempDir dir;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
    std::vector<std::string> logs_;
};

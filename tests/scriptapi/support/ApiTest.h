/*
 * Base fixture that gives each test a temporary folder, a new space bank and a cleared delay
 * queue, controller and globals. A test opens spaces with space, executes Lua in them with run,
 * reads expressions back through eval or number, and plays delayed tasks by calling inGroup and
 * then tick. Bank, controller, queue and hooks are process-wide, so SetUp and TearDown both reset
 * them to keep one test's spaces and tasks out of the next.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "script/controller/CLuaController.h"
#include "script/param/QuiraMessageParamManager_Set.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/task/DelayTaskGroupManage.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/host/QuiraApiHost.h"

// Real Lua spaces with the script API installed, a message-box recorder and captured
// error lines.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerScriptApiFunctions();
        char tmpl[] = "/tmp/kelm-scriptapi-XXXXXX";
        // mkdtemp writes the name it made into tmpl itself, so the array has to be writable and
        // end in XXXXXX.
        const char* made = mkdtemp(tmpl);
        m_dir = made ? made : "/tmp";
        // Releasing first drops a bank left by an earlier test, so the limit and the hooks below
        // are set on a new one.
        QuiraSpaceBank::release();
        QuiraSpaceBank* bank = QuiraSpaceBank::getInstance();
        bank->initMaxSpaces(24);
        bank->setLogFunc([this](const char* t) { logs.push_back(t); });
        bank->setErrorFunc([this](const char* t) { errors.push_back(t); });
        setQuiraMessageBox([this](const char* text, const char* title) { boxes.emplace_back(text, title); });
        DelayTaskGroupManage::getInstance()->clearAll();
        DelayTaskGroupManage::getInstance()->endDelayTaskGroup();
        GCommandPRIString.clear();
        CLuaController::reset();
        GQuiraSpace = nullptr;
    }
    void TearDown() override
    {
        DelayTaskGroupManage::getInstance()->clearAll();
        DelayTaskGroupManage::getInstance()->endDelayTaskGroup();
        // The recorder captures this, so it has to be gone before the fixture is destroyed. The
        // log and error functions capture it too and go with the bank below.
        setQuiraMessageBox(nullptr);
        setQuiraApiHost(nullptr);
        CLuaController::reset();
        GQuiraSpace = nullptr;
        QuiraSpaceBank::release();
        std::system(("rm -rf '" + m_dir + "'").c_str());
    }

    // An empty space of the type, optionally registered under a controller id.
    QuiraSpace* space(QUIRA_SPACETYPE type, const char* name = "test", int controllerId = -1)
    {
        std::string path = m_dir + "/" + name + ".lua";
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            std::fputs("function main() end\n", f);
            std::fclose(f);
        }
        QuiraSpace* s = QuiraSpaceBank::getInstance()->createSpace(name, path.c_str(), type, nullptr, false);
        if (s != nullptr && controllerId >= 0)
            CLuaController::Register(s, controllerId, name, "");
        return s;
    }

    // Runs a chunk named like a game script; answers "" or the error text.
    static std::string run(QuiraSpace* s, const std::string& code, const char* chunk = "@Scripts/ui/MainUI.lua")
    {
        lua_State* L = s->getLuaState();
        // The @ makes Lua take the rest of the chunk name as a file name in its error texts.
        // Either failure leaves one error value on the stack, which is popped once its text is
        // copied.
        if (luaL_loadbuffer(L, code.data(), code.size(), chunk) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string e = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return e;
        }
        return std::string();
    }
    // Evaluates an expression to its Lua string form (bytes kept).
    static std::string eval(QuiraSpace* s, const std::string& expr)
    {
        // The value passes through the global __r, so expr has to be an expression; results after
        // the first are dropped.
        std::string err = run(s, "__r = " + expr);
        if (!err.empty())
            return "ERR:" + err;
        lua_State* L = s->getLuaState();
        lua_getglobal(L, "__r");
        size_t n = 0;
        const char* p = lua_tolstring(L, -1, &n);
        // lua_tolstring converts only strings and numbers. A boolean comes back as its type name,
        // which is why callers wrap it in tostring.
        std::string r = p ? std::string(p, n) : (lua_isnil(L, -1) ? "nil" : lua_typename(L, lua_type(L, -1)));
        lua_pop(L, 1);
        return r;
    }
    static double number(QuiraSpace* s, const std::string& expr)
    {
        run(s, "__n = " + expr);
        lua_State* L = s->getLuaState();
        lua_getglobal(L, "__n");
        // A nil or a table reads as 0 here.
        double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    }

    static void tick(float now) { DelayTaskGroupManage::getInstance()->update(now); }
    // Opens a group the way an event delivery does, runs the code, closes it.
    static std::string inGroup(QuiraSpace* s, const std::string& code, const char* name = "test", int handle = 0)
    {
        // The code runs between opening and closing, so the tasks it queues belong to this group;
        // a later tick starts them.
        DelayTaskGroupManage::getInstance()->createNewDelayTaskGroup(name, handle);
        std::string err = run(s, code);
        DelayTaskGroupManage::getInstance()->endDelayTaskGroup();
        GCommandPRIString.clear();
        return err;
    }

    bool hasError(const std::string& text) const
    {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::string m_dir;
    std::vector<std::string> logs;
    std::vector<std::string> errors;
    std::vector<std::pair<std::string, std::string>> boxes;
};

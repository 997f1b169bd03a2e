/*
 * Builds a small engine world around each test and takes it down again, so that tests can call the
 * UI manager as the program would. SetUp resets the engine, points file lookup at a temporary
 * folder, starts a scene and registers its root node with a fake shell, through which the UI
 * manager finds parents by name. Tests then send touches through view(), advance time with step()
 * and read back what Lua triggers noted with seen(). TearDown undoes the shared state, since the
 * engine, the UI manager and the script bank are singletons that outlive a test.
 */
#pragma once
// A running headless scene with one root layer "root", real Lua UI spaces
// registered with the script controller, and fresh UI state per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "UIFiles.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Scene.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/task/DelayTaskGroupManage.h"
#include "ui/UIManager.h"
#include "ui/UIShellHooks.h"

namespace uitest {

// Stands in for the shell by recording what it is told. A test fills roots and patching, and reads
// forced and backKeys.
class FakeShell : public UIShellHooks {
public:
    engine::Node* getRoot(const char* name) override
    {
        // A null name is looked up as the empty string, because std::string must not be built from
        // null. An unknown name gives nullptr.
        auto it = roots.find(name ? name : "");
        return it == roots.end() ? nullptr : it->second;
    }
    bool isPatching() override { return patching; }
    void onBackKeyDown() override { ++backKeys; }
    void forceLog(const char* text) override { forced.push_back(text); }
    std::map<std::string, engine::Node*> roots;
    std::vector<std::string> forced;
    bool patching = false;
    int backKeys = 0;
};

class UITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        engine::MessageBox::clear();
        // The hook captures this, so TearDown has to remove it before the fixture is destroyed.
        engine::setLogHook([this](const std::string& l) { engineLines.push_back(l); });
        engine::GLView* view = engine::Director::sharedOpenGLView();
        view->setFrameSize(960, 640);
        // Frame and design size are equal, so the scale is 1 and touch positions can be written
        // directly in design points.
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::NO_BORDER);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::FileUtils::getInstance()->setSearchPaths({tmp.path()});
        tmp.write("ui/btn.png", pngHeader(100, 40));
        tmp.write("ui/icon.pn_", pngHeader(20, 30));
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        root = engine::Node::create();
        scene->addChild(root);
        shell.roots["root"] = root;
        UIManager::setShellHooks(&shell);
        ui = UIManager::getInstance();

        QuiraSpaceBank::release();
        QuiraSpaceBank::getInstance()->initMaxSpaces(8);
        CLuaController::reset();
    }
    void TearDown() override
    {
        // The UI manager goes first, while the shell hooks and the scene still exist. The pool is
        // drained after the director's reset, and the log hook is removed later still, so lines
        // logged on the way reach a live vector.
        Tarvik::Singleton<UIManager>::destroy();
        UIManager::setShellHooks(nullptr);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().drain();
        engine::setLogHook(nullptr);
        CLuaController::reset();
        QuiraSpaceBank::release();
        Tarvik::Singleton<DelayTaskGroupManage>::destroy();
    }

    void step(float dt = 1.0f / 30) { engine::Director::getInstance()->step(dt); }
    engine::GLView* view() { return engine::Director::sharedOpenGLView(); }

    // A UI space at controller id `id` running the script; every trigger
    // action may call note(x) and seen() reads the notes back.
    QuiraSpace* uiSpace(const std::string& body, int id = 1)
    {
        std::string name = "ui" + std::to_string(id);
        // The prelude defines log and note ahead of the test's own script, which uses them.
        std::string path = tmp.write(name + ".lua", "log = {}\nfunction note(x) table.insert(log, tostring(x)) end\n" +
                                                        body);
        QuiraSpace* s = QuiraSpaceBank::getInstance()->createSpace(name.c_str(), path.c_str(), 0, nullptr, false);
        // A space that could not be created is not registered. The caller gets the null and has to
        // check it.
        if (s != nullptr)
            CLuaController::Register(s, id, name.c_str(), "");
        return s;
    }
    // Joins the notes with commas and empties the list, so each call returns what was noted since
    // the previous one.
    static std::string seen(QuiraSpace* s)
    {
        s->runBuf("__seen = table.concat(log, ',') log = {}");
        lua_State* L = s->getLuaState();
        lua_getglobal(L, "__seen");
        // The text is copied before lua_pop, as the pointer is good only while the value is on the
        // Lua stack.
        std::string r = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return r;
    }
    // The name of the last delayed-task group opened.
    static std::string lastGroup()
    {
        const auto& g = DelayTaskGroupManage::getInstance()->groups();
        return g.empty() ? std::string() : g.back()->name;
    }
    // Searches for a part of a line among the lines logged since SetUp installed the hook.
    bool engineLogged(const std::string& text) const
    {
        for (const auto& l : engineLines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Declared in the base class, so it exists before a derived fixture's members that are built
    // from its path.
    TempDir tmp;
    FakeShell shell;
    engine::Scene* scene = nullptr;
    engine::Node* root = nullptr;
    UIManager* ui = nullptr;
    std::vector<std::string> engineLines;
};

} // namespace uitest

/*
 * Supplies the fixture and helpers that the UI node tests share. SetUp writes the resource files,
 * loads the config tables from them, starts a scene and opens a Lua space, in that order, because
 * the later steps read what the earlier ones made. The UI manager finds the root layer through the
 * Roots hook, and the config readers find their files through Resources. Both are fixture members
 * lent out as raw pointers, so TearDown has to withdraw them before the fixture dies. Tests then
 * work mainly through command(), node() and info().
 */
#pragma once
// Real Lua UI spaces with the script API over a running headless scene: one root layer
// "root", a small resource folder (images and the UI style, colour, font and picture-font
// tables) and fresh UI state per test.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../support/ApiTest.h"
#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "config/codec/WriteArchive.h"
#include "config/presentation.h"
#include "engine/Ref.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Scene.h"
#include "framework/service/Module.h"
#include "ui/UIManager.h"
#include "ui/UIShellHooks.h"

namespace uicmdtest {

// Builds only the first 33 bytes of a PNG, enough to state a size but with no pixels. The length
// 16 is passed because the literal contains zero bytes that would end a C string. Width and height
// follow with the high byte first, so 100 becomes 00 00 00 64 in hex, and nine zero bytes fill the
// remaining header fields and the checksum.
inline std::string pngHeader(unsigned w, unsigned h)
{
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int k = 3; k >= 0; --k)
            s += static_cast<char>((v >> (8 * k)) & 0xFF);
    return s + std::string(9, '\0');
}

// A two-bone armature "hero" (body, and arm 5 to the right) with three movements.
inline const char* kHeroSkeleton = R"(<skeleton>
 <TextureAtlas><SubTexture name="body" pX="50" pY="30" width="100" height="60"/></TextureAtlas>
 <armatures><armature name="hero">
  <b name="body" bi="body" x="0" y="0" z="0"/><b name="arm" parent="body" bi="body" x="5" y="0" z="1"/>
 </armature></armatures>
 <animations><animation name="hero">
  <mov name="walk" dr="30" to="2" drTW="30" lp="1"><b name="body"><f x="0" dr="15"/><f x="5" dr="15"/></b></mov>
  <mov name="half" dr="15" to="2" drTW="15" lp="1"><b name="body"><f x="0" dr="15"/></b></mov>
  <mov name="short" dr="20" to="2" drTW="20" lp="0"><b name="body"><f x="0" dr="20"/></b></mov>
 </animation></animations>
</skeleton>)";

// Looks up root layers by name for the UI manager. A null name is treated as an empty one, and an
// unknown name gives null, which the creation commands meet as a missing parent. The map does not
// own its nodes.
class Roots : public UIShellHooks {
public:
    engine::Node* getRoot(const char* name) override
    {
        auto it = roots.find(name ? name : "");
        return it == roots.end() ? nullptr : it->second;
    }
    std::map<std::string, engine::Node*> roots;
};

// Config tables read from the test's resource folder.
class Resources : public Config::ConfigHost {
public:
    // Must be set before the host is handed to the config code, since the path of each table file
    // is built from it.
    std::string root;
    std::string fullPathForFilename(const std::string& relative) override { return root + "/" + relative; }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string&, const std::string&) override {}
};

// The fixture owns the hooks and keeps raw pointers to the scene, the root and the manager, which
// are valid only between SetUp and TearDown.
class UINodeTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        engine::Director* d = engine::Director::getInstance();
        // The director and the file utilities are process-wide, so anything an earlier test left
        // in them is cleared before the new view and search path go in.
        d->reset();
        engine::FileUtils::getInstance()->reset();
        engine::GLView* view = engine::Director::sharedOpenGLView();
        // Frame and design size are equal, so no view scaling enters the positions that the tests
        // compare.
        view->setFrameSize(960, 640);
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::NO_BORDER);
        d->setOpenGLView(view);
        engine::FileUtils::getInstance()->setSearchPaths({m_dir});
        write("ui/btn.png", pngHeader(100, 40));
        write("ui/icon.pn_", pngHeader(20, 30));
        write("ui/bar.png", pngHeader(200, 10));
        writeTables();
        scene = engine::Scene::create();
        d->runWithScene(scene);
        root = engine::Node::create();
        scene->addChild(root);
        // The root has to be in the map, and the hooks installed, before a command names 'root' as
        // its parent.
        roots.roots["root"] = root;
        UIManager::setShellHooks(&roots);
        ui = UIManager::getInstance();
        s = space(0, "MainUI", 1);
    }
    void TearDown() override
    {
        // The manager goes first, while the hooks and the scene it refers to still exist.
        // Resetting the director lets go of the scene, and draining the pool then frees the
        // objects that were waiting there.
        Tarvik::Singleton<UIManager>::destroy();
        UIManager::setShellHooks(nullptr);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().drain();
        // The host points at a member of this fixture, so it is withdrawn before that member is
        // destroyed.
        Config::setConfigHost(nullptr);
        ApiTest::TearDown();
    }

    void write(const std::string& rel, const std::string& bytes)
    {
        // The slash added here guarantees that rfind finds one, even for a file directly in the
        // test folder.
        std::string full = m_dir + "/" + rel;
        std::string dir = full.substr(0, full.rfind('/'));
        std::system(("mkdir -p '" + dir + "'").c_str());
        std::ofstream(full, std::ios::binary) << bytes;
    }

    template <class Reader, class T> void table(const char* file, const std::vector<T>& recs)
    {
        // The records are encoded to a file and read back by the real reader, so the tests use the
        // same loading path as the program. The reader must already exist and the config host must
        // be set. A failed ASSERT leaves only this function; the caller goes on with the next
        // table.
        write(std::string("config/") + file, Config::Codec::writeTable(recs));
        ASSERT_EQ(0, Tarvik::Module<Reader>::m_instance->initial()) << file;
    }

    void writeTables()
    {
        // The readers are made first and the host is set second, because each table() call below
        // needs both.
        Config::createConfigReaders();
        resources.root = m_dir;
        Config::setConfigHost(&resources);
        Config::UIStyle btn, icon, bar, alpha;
        btn.id = 1, btn.name.setString("btn"), btn.image.setString("btn.png");
        icon.id = 2, icon.name.setString("icon"), icon.image.setString("icon.pn_");
        bar.id = 3, bar.name.setString("bar"), bar.image.setString("bar.png");
        // Has its own id and name but shares the image of 'icon'.
        alpha.id = 4, alpha.name.setString("alpha"), alpha.image.setString("icon.pn_");
        table<UIStyleInfoReader>("UIStyle.dat", std::vector<Config::UIStyle>{btn, icon, bar, alpha});
        Config::UIColor black{1, ClientString("black"), 0, 0, 0, 255};
        // Red is wider than eight bits: 0x1FF is 511, of which the low byte 0xFF is left in a
        // label's colour.
        Config::UIColor gold{2, ClientString("gold"), 0x1FF, 200, 40, 128};
        table<UIColorInfoReader>("UIColor.dat", std::vector<Config::UIColor>{black, gold});
        Config::UIFont plain{1, ClientString("plain"), ClientString("Arial")};
        table<UIFontInfoReader>("UIFont.dat", std::vector<Config::UIFont>{plain});
        Config::PictureFontInfo digits{1, ClientString("digits"), ClientString("digits.fnt"), 0};
        table<PictureFontInfoReader>("PictureFontInfo.dat", std::vector<Config::PictureFontInfo>{digits});
    }

    // The "common" atlas of the frame-list tests: frames "gold" and "gold2".
    void writeCommonAtlas()
    {
        // SetUp does not call this, so a test that needs the atlas has to ask for it before using
        // the frames.
        write("ui/common.png", pngHeader(64, 64));
        write("ui/common.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>gold</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict>
<key>gold2</key><dict><key>frame</key><string>{{16,0},{16,16}}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>common.png</string></dict></dict></plist>)");
    }

    // Runs the code inside an open task group, then lets every queued task run.
    std::string command(const std::string& code)
    {
        // The first tick runs at the current time and the second 10 later, which gives tasks that
        // wait for a later pass their turn. Both happen even if the Lua code failed, and the error
        // text is returned for the caller to check.
        std::string err = inGroup(s, code);
        tick(m_now);
        // The time is kept from call to call, so several commands in one test see a clock that
        // only moves forward.
        m_now += 10.0f;
        tick(m_now);
        return err;
    }

    engine::Node* node(const char* name) { return ui->getNode(name); }
    UINodeInfo* info(const char* name) { return ui->getNodeInfoFromName(name); }

    Roots roots;
    Resources resources;
    engine::Scene* scene = nullptr;
    engine::Node* root = nullptr;
    UIManager* ui = nullptr;
    QuiraSpace* s = nullptr;
    float m_now = 0.0f;
};

} // namespace uicmdtest

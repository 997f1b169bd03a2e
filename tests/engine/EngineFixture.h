/*
 * Gives tests scratch folders that remove themselves, a zip writer on top of minizip, and a base
 * fixture that drives the director by hand. The engine state lives in singletons, so EngineTest
 * resets them before a test and collects log lines through a hook until TearDown. A derived
 * fixture that overrides SetUp has to call this one as well. Tests then start a scene with
 * runScene and advance it with step.
 */
#pragma once
// Shared test helpers: a fresh director per test, temporary folders, zip writing.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/GLJournal.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace enginetest {

// Owns one folder for as long as the object lives. Hand it on by reference, since a copy would
// remove the same folder when it is destroyed.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kelm-engine-XXXXXX";
        const char* d = mkdtemp(tmpl);
        path_ = d ? d : "/tmp";
    }
    ~TempDir() {
        std::string cmd = "rm -rf '" + path_ + "'";
        if (system(cmd.c_str()) != 0) {}
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& rel) const { return path_ + "/" + rel; }
    // Writes a file, creating its folders.
    std::string write(const std::string& rel, const std::string& content) const {
        std::string full = file(rel);
        // file() puts a slash before rel, so rfind finds one even for a bare name such as x.txt.
        std::string dir = full.substr(0, full.rfind('/'));
        std::string cmd = "mkdir -p '" + dir + "'";
        if (system(cmd.c_str()) != 0) {}
        // The temporary stream is closed at the end of this statement, so the content can be read
        // as soon as the path is returned.
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string path_;
};

// Returns void because the ASSERT macros need it. A failed one leaves only this function, and the
// calling test carries on.
inline void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (auto& e : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zf, e.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, e.second.data(), (unsigned)e.second.size()), ZIP_OK);
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, without which readers cannot list the entries.
    zipClose(zf, nullptr);
}

// Resets the engine's process-wide state around each test and captures the log.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        engine::MessageBox::clear();
        engine::GLJournal::clear();
        logLines.clear();
        // Installed after the resets, so their output stays out of logLines. The hook captures
        // this and must not outlive the fixture.
        engine::setLogHook([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        // The reset comes before the drain, so anything it leaves in the pool is released too. The
        // hook goes last, while logLines still exists to take lines from both steps.
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().drain();
        engine::setLogHook(nullptr);
    }
    // A running scene to hang nodes on.
    engine::Scene* runScene() {
        engine::Scene* s = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(s);
        return s;
    }
    void step(float dt) { engine::Director::getInstance()->step(dt); }
    bool logged(const std::string& text) const {
        for (auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logLines;
};

}  // namespace enginetest

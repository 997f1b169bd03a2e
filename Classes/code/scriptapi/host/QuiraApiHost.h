#pragma once
// What the script functions need of the layers above them (root world, patch manager,
// installer, Java side) and of module entries not offered yet. The shell installs
// the real host at start-up; tests install fakes. The defaults answer "nothing there".
#include <cstdint>
#include <string>
#include <vector>

#include "framework/stream/TinyBinary.h"

namespace engine {
class Node;
}

class QuiraApiHost {
public:
    virtual ~QuiraApiHost() = default;

    // ---- root world ----
    virtual bool worldExists() { return false; }
    virtual uint32_t worldFrameCount() { return 0; }
    // A root layer by name, or null.
    virtual engine::Node* getRoot(const std::string& name)
    {
        (void)name;
        return nullptr;
    }
    // The screen fit factor: min(frame width / 960, frame height / 640).
    virtual float exceptScale() { return 1.0f; }
    virtual float frameWidth() { return 960.0f; }
    virtual float frameHeight() { return 640.0f; }
    virtual float glViewScaleX() { return 1.0f; }
    // Stores the world scale ratio and rescales the world layer when it exists.
    virtual void setGlobalScaleRatio(float ratio);
    virtual float globalScaleRatio() { return m_scaleRatio; }
    virtual void initNetProcess() {}
    // The root world's music and sound switches (without a world the host keeps them).
    virtual bool getPlayMusic() { return m_playMusic; }
    virtual void setPlayMusic(bool on) { m_playMusic = on; }
    virtual bool getPlaySound() { return m_playSound; }
    virtual void setPlaySound(bool on) { m_playSound = on; }

    // ---- patch manager and installer ----
    // A copy of the downloaded login notice ("" when none).
    virtual std::string noticeText() { return std::string(); }
    virtual bool startGetNotice() { return false; }
    // The app's working folder, ending in "/" ("" when unknown: the forced log is dropped).
    virtual std::string processOperatePath() { return std::string(); }

    // ---- Java side ----
    virtual void doLogin() {}
    virtual void logout() {}
    virtual void updateLevel() {}
    virtual void exitgame() {}
    virtual void openURLInExplore(const std::string& url) { (void)url; }
    virtual void exchangeRedeemCode(int serverId, const std::string& code)
    {
        (void)serverId;
        (void)code;
    }

    // ---- UI manager ----
    // The values of the last UI custom event (the UI manager keeps them).
    virtual const std::vector<Tarvik::TinyBinary>& uiCustomEventData();

    // ---- process ----
    // Ends the director, then the process with status 0.
    virtual void exitProcess();

protected:
    float m_scaleRatio = 1.0f;
    bool m_playMusic = true;
    bool m_playSound = true;
};

// nullptr restores the default host.
void setQuiraApiHost(QuiraApiHost* host);
QuiraApiHost& quiraApiHost();

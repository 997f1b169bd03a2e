#pragma once
// The one root layer of the game's one scene: it runs the first-launch
// install and the patch check on its own children, builds the named root
// layers the UI lives in, and its per-frame update is the game's main loop.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Scene.h"

namespace engine {
class Ref;
}

// The design size, in points.
struct BasicViewSize {
    float width;
    float height;
};
extern const BasicViewSize g_BasicViewSize;
// The sub-folder holding per-package resources.
extern const char* const pAdditionalResourcePath;

class LoskarWorld : public engine::Layer {
public:
    enum Tag {
        TAG_STATUS = 1000,
        TAG_PROMPT = 1001,
        TAG_BACKGROUND = 1002,
        TAG_BAR = 1003,
        TAG_BAR_FRAME = 1004,
    };
    static const uint16_t EvUpdatePatchCompleteMsg = 1050;
    static const int kExitMenuPriority = -10000;
    // The patch-status text stays hidden this long while nothing has changed.
    static const int64_t kPatchStatusGateMs = 1500;

    static engine::Scene* scene();
    static LoskarWorld* create();
    static LoskarWorld* getBase();
    static float getExceptScale();
    static void onResetInitialRenderer();
    // Fills the login module's server list, recent servers and the gateway
    // session's preferred address from the key-value store (nothing in the
    // client starts it); true when the list was loaded.
    static bool BaseTryConnect();
    static float s_globalScaleRatio;
    // Lets the next world show the launch picture again (tests start fresh worlds).
    static void resetFirstTime(bool on = true);

    ~LoskarWorld() override;
    bool init() override;
    void update(float dt) override;

    engine::Node* getRoot(const std::string& name) const;
    void initNetProcess();
    bool doCompletePrelaunch();
    bool doCommonLaunch();
    void setTouchExit();
    void exitGame(engine::Ref* sender);

    // Text of a progress step and of a failure, through the client-show table.
    static std::string progressText(const std::string& name, double ratio, const std::string& data, uint32_t index,
                                    uint32_t count);
    static std::string errorText(const std::string& report, int code, const std::string& data);

    uint32_t getFrameCount() const { return m_frameCount; }
    float getTotalTime() const { return m_totalTime; }
    uint32_t getServerIndex() const { return m_serverIndex; }
    bool isLaunchPending() const { return m_launchPending; }
    bool isExitOverlayShown() const { return m_exitOverlayShown; }
    bool getPlayMusic() const { return m_playMusic; }
    void setPlayMusic(bool on) { m_playMusic = on; }
    bool getPlaySound() const { return m_playSound; }
    void setPlaySound(bool on) { m_playSound = on; }
    const std::map<std::string, engine::Node*>& getRootLayers() const { return m_rootLayers; }

private:
    void showInitialStatus();
    void showPatchStatus();
    void finishPatchRun(const std::string& report, const std::string& data, engine::Node* label);
    void showFailure(engine::Node* progressLabel, const std::string& report, int code, const std::string& data);
    engine::Node* makeLabel(const std::string& text, float x, float y);
    void setBar(double ratio);
    // Removes the child with that tag where there is one.
    void removeTag(int tag);
    float width() const { return getContentSize().width; }
    float height() const { return getContentSize().height; }

    uint32_t m_frameCount = 0;
    float m_totalTime = 0;
    uint32_t m_versionsShown = 0;
    uint32_t m_serverIndex = 0;
    std::map<std::string, engine::Node*> m_rootLayers;
    bool m_launchPending = true;
    bool m_exitOverlayShown = false;
    uint32_t m_seenPatchSerial = 0;
    bool m_playMusic = true;
    bool m_playSound = true;
    bool m_loginConfigLoaded = false;
    bool m_sleepAfterConnect = false;
};

extern LoskarWorld* g_World;

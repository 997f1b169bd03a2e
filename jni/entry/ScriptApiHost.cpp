// The script functions' host over the shell: the root world, the window scale, the music
// and sound switches, the notice, the patch manager and the Java-side login.
#include "jni/entry/ScriptApiHost.h"

#include "engine/Director.h"
#include "engine/GLView.h"
#include "jni/bridge/JavaCalls.h"
#include "scriptapi/host/QuiraApiHost.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/world/LoskarWorld.h"

namespace {

// The director's current view is tried first, and the shared one stands in when it is null. The
// size and scale getters below dereference the result at once, so a view must exist before a
// script asks for them.
engine::GLView* view()
{
    engine::GLView* v = engine::Director::getInstance()->getOpenGLView();
    return v ? v : engine::Director::sharedOpenGLView();
}

// The world is looked up afresh in every method that uses the instance, because it can be absent:
// getters then give 0, null or the base class's value, and setters leave out the world's part.
class ShellScriptApiHost : public QuiraApiHost {
public:
    bool worldExists() override { return LoskarWorld::getBase() != nullptr; }
    uint32_t worldFrameCount() override
    {
        LoskarWorld* world = LoskarWorld::getBase();
        return world ? world->getFrameCount() : 0;
    }
    engine::Node* getRoot(const std::string& name) override
    {
        LoskarWorld* world = LoskarWorld::getBase();
        return world ? world->getRoot(name) : nullptr;
    }
    float exceptScale() override { return LoskarWorld::getExceptScale(); }
    float frameWidth() override { return view()->getFrameSize().width; }
    float frameHeight() override { return view()->getFrameSize().height; }
    float glViewScaleX() override { return view()->getScaleX(); }
    // A ratio set before the world exists is still kept in s_globalScaleRatio, though nothing is
    // scaled yet. With an except scale of 1.5, a view scale of 2 and a ratio of 1.2 the world gets
    // 1.5 / 2 * 1.2 = 0.9.
    void setGlobalScaleRatio(float ratio) override
    {
        QuiraApiHost::setGlobalScaleRatio(ratio);
        LoskarWorld::s_globalScaleRatio = ratio;
        if (LoskarWorld* world = LoskarWorld::getBase()) {
            // A view scale of zero or less is replaced by 1, which keeps the division finite.
            const float scaleX = glViewScaleX() > 0 ? glViewScaleX() : 1.0f;
            world->setScale(exceptScale() / scaleX * ratio);
        }
    }
    float globalScaleRatio() override { return LoskarWorld::s_globalScaleRatio; }
    void initNetProcess() override
    {
        if (LoskarWorld* world = LoskarWorld::getBase()) world->initNetProcess();
    }
    bool getPlayMusic() override
    {
        LoskarWorld* world = LoskarWorld::getBase();
        return world ? world->getPlayMusic() : QuiraApiHost::getPlayMusic();
    }
    // The base class is told as well, since getPlayMusic falls back on it while there is no world.
    void setPlayMusic(bool on) override
    {
        QuiraApiHost::setPlayMusic(on);
        if (LoskarWorld* world = LoskarWorld::getBase()) world->setPlayMusic(on);
    }
    bool getPlaySound() override
    {
        LoskarWorld* world = LoskarWorld::getBase();
        return world ? world->getPlaySound() : QuiraApiHost::getPlaySound();
    }
    void setPlaySound(bool on) override
    {
        QuiraApiHost::setPlaySound(on);
        if (LoskarWorld* world = LoskarWorld::getBase()) world->setPlaySound(on);
    }

    std::string noticeText() override { return PatchAsynManager::getGlobalManager().getNoticeData(); }
    bool startGetNotice() override { return PatchAsynManager::getGlobalManager().startGetNotice(); }
    std::string processOperatePath() override
    {
        return LaunchInitialManager::getGlobalManager().getProcessOperatePath();
    }

    // The leading :: reaches the global Java call; without it doLogin, exitgame and
    // openURLInExplore would call themselves without end.
    void doLogin() override { ::doLogin(); }
    void logout() override { ::Logout(); }
    void updateLevel() override { ::HorvuUpdateLevel(); }
    void exitgame() override { ::exitgame(); }
    void openURLInExplore(const std::string& url) override { ::openURLInExplore(url); }
    void exchangeRedeemCode(int serverId, const std::string& code) override { ::ExchangeRedeemCode(serverId, code); }
};

}  // namespace

namespace kelmjni {

void wireScriptApiHost()
{
    // A function-local static, so the pointer handed over stays valid after this returns.
    static ShellScriptApiHost host;
    setQuiraApiHost(&host);
}

}  // namespace kelmjni

// The loading screen: the whole UI is thrown away, a new root world replaces
// the scene, a touch-blocking layer and the picture show while the scripts
// build the next screen, and the picture goes 15 frames after the end message.
#include <string>

#include "config/loading.h"
#include "engine/Director.h"
#include "engine/TouchDispatcher.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture.h"
#include "modules/city/City_Set.h"
#include "script/task/DelayTaskGroupManage.h"
#include "script/timer/KDTimer_Set.h"
#include "ui/UIFactories.h"
#include "ui/UIManager.h"
#include "ui/UIShellHooks.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLayerColor.h"

namespace {

const int LoadingBlockerPriority = -5000;

// Asked for anew at each use and not kept, because clearAll replaces the root scene. It is null
// when there are no hooks.
engine::Node* loadingLayer()
{
    UIShellHooks* hooks = UIManager::getShellHooks();
    return hooks ? hooks->getRoot("loading") : nullptr;
}

} // namespace

// Just records the request. The clearing is left to the next updateLoading, so the caller's nodes
// are still alive when this returns.
void UIManager::enterLoading(int id)
{
    loadingDelay = 0.5f;
    loadingId = id;
    loadingPending = true;
}

UIManager& UIManager::clearAll()
{
    DelayTaskGroupManage::getInstance()->clearAll();
    // Relies on delSingleNodeData taking the record out of the registry, or the loop would not
    // end. The name is copied because the key goes with the record.
    while (!m_registry.empty()) {
        const std::string name = m_registry.begin()->first;
        delSingleNodeData(name.c_str());
    }
    City_Set::getInstance()->City_Set_clearAll();
    KDTimer_Set::getInstance()->Init();
    UIShellHooks* hooks = getShellHooks();
    if (engine::Node* base = hooks ? hooks->getBase() : nullptr) {
        // Empties the layers but keeps the layers themselves, so the list being walked does not
        // change.
        for (engine::Node* layer : base->getChildren())
            layer->removeAllChildrenWithCleanup(true);
    }
    // The caches are emptied after the nodes that use their frames and textures have been removed.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::Director* director = engine::Director::getInstance();
    director->purgeCachedData();
    director->getTouchDispatcher()->removeAllDelegates();
    sceneRebuilt = true;
    if (hooks)
        hooks->replaceRootScene();
    return *this;
}

// Per-frame step with two countdowns: loadingDelay in seconds up to the end message, then
// loadingClearFrames in frames until the picture is taken down.
void UIManager::updateLoading(float dt)
{
    if (loadingClearFrames >= 0) {
        // Compares before it decrements, so the layer is cleared on the call that finds 0. That
        // call leaves -1, the idle value.
        if (loadingClearFrames-- == 0) {
            if (engine::Node* layer = loadingLayer())
                layer->removeAllChildrenWithCleanup(true);
        }
    }
    if (loadingDelay > 0 && loadingPending) {
        // Cleared first, so that the wipe and the begin message happen once for each request.
        loadingPending = false;
        clearAll();
        showLoadingScreen();
        sendLoadingBegin();
    }
    if (loadingDelay > 0) {
        loadingDelay -= dt;
        // Ends at 0 as well: a countdown landing exactly on 0.0 would
        // otherwise leave the blocking layer up for good.
        if (loadingDelay <= 0) {
            sendLoadingEnd(loadingId);
            // Rounds half a second of frames to the nearest whole number: a g_FPS of 30 gives
            // 15.5, cut to 15.
            loadingClearFrames = (int)(g_FPS * 0.5 + 0.5);
        }
    }
}

// Must run after clearAll, which would remove these nodes again. Without a layer or a record for
// loadingId, neither the blocker nor the picture is made.
void UIManager::showLoadingScreen()
{
    engine::Node* layer = loadingLayer();
    auto record = Tarvik::Module<LoadingInfoReader>::m_instance
                      ? Tarvik::Module<LoadingInfoReader>::m_instance->getItem(loadingId, true)
                      : nullptr;
    if (layer == nullptr || !record)
        return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Point centre(win.width * 0.5f, win.height * 0.5f);
    // Alpha 0 makes the blocker invisible; it is there to take touches. The picture is added after
    // it.
    if (JXLayerColor* blocker = JXLayerColor::create(engine::Color4B(0, 0, 0, 0), win.width * 2, win.height * 2)) {
        layer->addChild(blocker);
        blocker->setAnchorPoint(engine::Point(0.5f, 0.5f));
        blocker->setPosition(centre);
        blocker->setTouchEnabled(true);
        blocker->setAnswerPriority(LoadingBlockerPriority);
    }
    if (JXGraySprite* picture = CreateTempSprite(record->picture.c_str())) {
        layer->addChild(picture);
        picture->setPosition(centre);
    }
}

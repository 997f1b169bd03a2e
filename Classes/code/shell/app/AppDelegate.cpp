// The application delegate's launch set-up and its background and foreground events.
#include "shell/app/AppDelegate.h"

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Keypad.h"
#include "shell/LaunchHost.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/world/LoskarWorld.h"
#include "ui/ExtraKeyPadDelegate.h"

namespace {
// Read only during launch, so a delegate must be set before applicationDidFinishLaunching runs; a
// later change does not replace the one already registered.
engine::KeypadDelegate* s_keypadDelegate = nullptr;
}

void AppDelegate::setKeypadDelegate(engine::KeypadDelegate* delegate) { s_keypadDelegate = delegate; }

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    // Unregister first, then release: the dispatcher must not keep a pointer to an object this
    // release may destroy. An installed delegate is unregistered too, but not released.
    if (m_keypad) engine::Director::getInstance()->getKeypadDispatcher()->removeDelegate(m_keypad);
    if (m_ownedKeypad) m_ownedKeypad->release();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::Director::sharedOpenGLView();
    director->setOpenGLView(view);

    const std::string package = launchHost().getAppPackageName();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), "Resources");
    // Each insert goes to the front, so this later one is searched first: the package folder, then
    // Resources, then the paths that were there before.
    paths.insert(paths.begin(), std::string("Resources/") + pAdditionalResourcePath + package);
    files->setSearchPaths(paths);

    view->setDesignResolutionSize(g_BasicViewSize.width, g_BasicViewSize.height, engine::ResolutionPolicy::NO_BORDER);
    // A second launch on the same object keeps its keypad delegate instead of registering another.
    if (!m_keypad) {
        if (s_keypadDelegate) {
            m_keypad = s_keypadDelegate;
        } else {
            ExtraKeyPadDelegate* keys = ExtraKeyPadDelegate::create();
            keys->retain();  // lives as long as the delegate
            // Set only for the delegate made here; this is how the destructor knows it has a
            // reference to give back.
            m_ownedKeypad = keys;
            m_keypad = keys;
        }
        director->getKeypadDispatcher()->addDelegate(m_keypad);
    }
    director->setDisplayStats(false);
    // One frame every thirtieth of a second, about 33 ms.
    director->setAnimationInterval(1.0 / 30);

    engine::Scene* scene = LoskarWorld::scene();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    engine::AudioEngine::getInstance()->pauseAllEffects();
    // Sent after animation and sound have stopped; the foreground handler mirrors this order and
    // sends false once both have been resumed.
    onApplicationBackgroundEvent(true);
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    engine::AudioEngine::getInstance()->resumeAllEffects();
    onApplicationBackgroundEvent(false);
}

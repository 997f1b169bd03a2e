// The library's entry calls: creating every layer's modules in order, registering the
// script functions, and the native init the host calls first.
#include "shell/app/ProcessEntry.h"

#include "config/catalogue.h"
#include "engine/Director.h"
#include "engine/GLJournal.h"
#include "engine/GLView.h"
#include "engine/NotificationCenter.h"
#include "engine/assets/Texture.h"
#include "engine/render/GLProgram.h"
#include "framework/net/NetModules.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/service/ModuleInit.h"
#include "script/service/QuiraService.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "shell/app/AppDelegate.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/world/LoskarWorld.h"

namespace {
// Made by the first nativeInit and not deleted in these functions, so the pointer stays valid for
// later background and foreground calls.
AppDelegate* s_delegate = nullptr;
bool s_modulesStarted = false;
}  // namespace

namespace ProcessEntry {

void startModules()
{
    if (s_modulesStarted) return;
    // Set before the work begins, so a call that comes back here while modules are being created
    // returns at once instead of providing them twice.
    s_modulesStarted = true;
    Tarvik::ModuleCatalogue& catalogue = Tarvik::ModuleCatalogue::instance();
    Tarvik::provideFrameworkModules(catalogue);
    Tarvik::provideNetModules(catalogue);
    Tarvik::provideProtocolModules(catalogue);
    Config::provideConfigReaders(catalogue);
    provideScriptModules(catalogue);
    // Runs after all the provide calls, so the catalogue holds every layer's entries before it
    // creates the first module.
    catalogue.createAll();
    // The script functions go in before the first script space is made.
    registerScriptApiFunctions();
}

bool nativeInit(int32_t width, int32_t height)
{
    engine::Director* director = engine::Director::getInstance();
    // A director without a view means the first start; the launch code gives it one, and later
    // calls then take the rebuild path below.
    if (!director->getOpenGLView()) {
        // The frame size must be known before run, since the launch sets the design resolution on
        // this same view.
        engine::Director::sharedOpenGLView()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        if (!s_delegate) s_delegate = new AppDelegate();
        return s_delegate->run();
    }
    engine::GLJournal::drawPrimitivesInit();
    // The cached state describes the lost context; left in place, it could make the renderer skip
    // calls that the new context still needs.
    engine::GLJournal::invalidateStateCache();
    LoskarWorld::onResetInitialRenderer();
    engine::ShaderCache::getInstance()->reloadDefaultShaders();
    engine::TextureCache::getInstance()->reloadAllTextures();
    // Posted after shaders and textures are reloaded, so listeners that draw or rebuild find them
    // ready.
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground", nullptr);
    director->setGLDefaultValues();
    return true;
}

void stopWorkers()
{
    LaunchInitialManager::stopGlobalWorker();
    PatchAsynManager::stopGlobalWorkers();
}

void enterBackground()
{
    // Before the first nativeInit there is no delegate, and the event is simply dropped;
    // enterForeground does the same.
    if (s_delegate) s_delegate->applicationDidEnterBackground();
}

void enterForeground()
{
    if (s_delegate) s_delegate->applicationWillEnterForeground();
}

AppDelegate* delegate() { return s_delegate; }

}  // namespace ProcessEntry

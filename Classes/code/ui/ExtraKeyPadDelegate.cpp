// The delegate that turns the device's back and menu keys into system key events.
#include "ui/ExtraKeyPadDelegate.h"

#include "engine/Director.h"
#include "script/controller/CLuaController.h"
#include "ui/UIManager.h"
#include "ui/UIShellHooks.h"

ExtraKeyPadDelegate* ExtraKeyPadDelegate::create()
{
    ExtraKeyPadDelegate* d = new ExtraKeyPadDelegate();
    // The caller gets an autoreleased object and must retain it to keep it beyond the current
    // pool.
    d->autorelease();
    return d;
}

void ExtraKeyPadDelegate::keyBackClicked()
{
    UIShellHooks* hooks = UIManager::getShellHooks();
    // Without shell hooks no patch is assumed to run, so only the script state decides.
    if (!CLuaController::isInitialed() || (hooks != nullptr && hooks->isPatching()))
        engine::Director::getInstance()->end();
    // Raised in both cases, even after the director was told to end.
    UIManager::getInstance()->triggerSystemKeyPadEvent(1);
}

void ExtraKeyPadDelegate::keyMenuClicked()
{
    UIManager::getInstance()->triggerSystemKeyPadEvent(2);
}

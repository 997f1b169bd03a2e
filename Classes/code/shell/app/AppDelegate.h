#pragma once
// The application delegate: once the engine has launched it sets the search
// paths, the design resolution, the keypad delegate and the frame rate, then
// runs the one scene of the game.
#include "engine/Application.h"

namespace engine {
class KeypadDelegate;
class Ref;
}

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // What the back and menu keys do (default: the UI toolkit's keypad delegate).
    static void setKeypadDelegate(engine::KeypadDelegate* delegate);

private:
    engine::KeypadDelegate* m_keypad = nullptr;
    engine::Ref* m_ownedKeypad = nullptr;
};

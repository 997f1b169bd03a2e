#pragma once
// The back and menu keys of the device, turned into system key events.
#include "engine/Keypad.h"
#include "engine/Ref.h"

class ExtraKeyPadDelegate : public engine::KeypadDelegate, public engine::Ref {
public:
    static ExtraKeyPadDelegate* create();
    // Ends the director while the scripts are not ready or a patch runs;
    // then raises the back key.
    void keyBackClicked() override;
    void keyMenuClicked() override;
};

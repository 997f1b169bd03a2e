#pragma once
// The game modules' script side over the script API's own functions.
#include "modules/frame/ModuleScriptSide.h"

class ModuleScriptAdapter : public ModuleScriptSide {
public:
    int encryptDataToInt(const Tarvik::TinyBinary& value) override;
    void forceLog(const std::string& line) override;
};

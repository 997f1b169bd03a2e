#pragma once
// What the game modules ask of the script API: unpacking a packed number and
// the forced log. The shell installs an adapter at start-up; without one a
// packed number reads 0 and forced lines go nowhere.
#include <string>

#include "framework/stream/TinyBinary.h"

class ModuleScriptSide {
public:
    virtual ~ModuleScriptSide() = default;
    virtual int encryptDataToInt(const Tarvik::TinyBinary& value) = 0;
    virtual void forceLog(const std::string& line) = 0;
};

namespace ModuleScript {
void setScriptSide(ModuleScriptSide* side);
ModuleScriptSide* getScriptSide();
int encryptDataToInt(const Tarvik::TinyBinary& value);
void forceLog(const std::string& line);
} // namespace ModuleScript

// The installed script-side adapter, and packed-number reads and forced lines through it.
#include "modules/frame/ModuleScriptSide.h"

namespace {
ModuleScriptSide* s_side = nullptr;
}

namespace ModuleScript {

void setScriptSide(ModuleScriptSide* side)
{
    s_side = side;
}

ModuleScriptSide* getScriptSide()
{
    return s_side;
}

int encryptDataToInt(const Tarvik::TinyBinary& value)
{
    return s_side ? s_side->encryptDataToInt(value) : 0;
}

void forceLog(const std::string& line)
{
    if (s_side) s_side->forceLog(line);
}

} // namespace ModuleScript

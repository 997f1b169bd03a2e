// The game modules' script side answered by the packing and forced-log functions.
#include "scriptapi/system/ModuleScriptAdapter.h"

#include "scriptapi/packing/QuiraPacking.h"
#include "scriptapi/system/ForceLog.h"

int ModuleScriptAdapter::encryptDataToInt(const Tarvik::TinyBinary& value)
{
    return r_EncryptDataToInt(nullptr, value);
}

void ModuleScriptAdapter::forceLog(const std::string& line)
{
    forceLogExF("%s", line.c_str());
}

// Property lists, as atlases and particle files are read.
#include <string>

#include "FuzzTarget.h"
#include "engine/assets/Plist.h"

KELM_FUZZ_TARGET(plist, data, size)
{
    engine::PlistValue value;
    std::string error;
    engine::parsePlist(std::string(reinterpret_cast<const char*>(data), size), value, error);
    return 0;
}

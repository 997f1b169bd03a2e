// kelm_version(): the library's own version, made from the header it was built with.
#include "kelm/kelm.h"

#define KELM_TEXT_OF(x) #x
#define KELM_VERSION_TEXT(major, minor, patch) KELM_TEXT_OF(major) "." KELM_TEXT_OF(minor) "." KELM_TEXT_OF(patch)

extern "C" KELM_API const char* kelm_version(void)
{
    return KELM_VERSION_TEXT(KELM_VERSION_MAJOR, KELM_VERSION_MINOR, KELM_VERSION_PATCH);
}

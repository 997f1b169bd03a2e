// The script log call, which drops its text on purpose.
#include "script/api/CommonLog.h"

void r_CommonLog(lua_State* L, const char* const& text)
{
    (void)L;
    (void)text;
}

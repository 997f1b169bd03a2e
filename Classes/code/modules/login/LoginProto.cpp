// The coders of the login, role and town wire records.
#include "modules/login/LoginProto.h"

#include "modules/frame/ResultCodes.h"

namespace Proto {

using Tarvik::BufferStream;

// The order of the fields is the wire layout. It must stay the same as in the reader below, or a
// role would not survive being written and read back.
BufferStream& operator<<(BufferStream& s, const PlayerSnapshot& v)
{
    return s << v.roleId << v.nickname << v.createByte << v.extra;
}
BufferStream& operator>>(BufferStream& s, PlayerSnapshot& v)
{
    return s >> v.roleId >> v.nickname >> v.createByte >> v.extra;
}

BufferStream& operator<<(BufferStream& s, const LoginIdentify& v)
{
    s << v.kind;
    // The kind byte goes first and decides what follows: 0 sends the account name, 1 sends the
    // channel user id and then the time. With another value the kind byte is all that is written.
    if (v.kind == 0)
        s << v.accountName;
    else if (v.kind == 1)
        s << v.channelUserId << v.channelTime;
    return s;
}

BufferStream& operator>>(BufferStream& s, P_GC_Login_Ack& v)
{
    s >> v.code;
    // The remaining fields are on the wire only after a success code. Reading them after an error
    // code would run past the end of the payload.
    if (v.code == ERROR_OK)
        s >> v.loginValue >> v.accountName >> v.extra >> v.loginTime;
    return s;
}

BufferStream& operator>>(BufferStream& s, P_LC_RegisterAccount_Ack& v)
{
    // Unlike in the login answer, the account name follows the code even on failure; only the
    // value depends on success.
    s >> v.code >> v.accountName;
    if (v.code == ERROR_OK)
        s >> v.value;
    return s;
}

BufferStream& operator>>(BufferStream& s, P_LC_ListPlayer_Ack& v)
{
    s >> v.code;
    // Cleared before the code is tested, so a record that is used again does not show the roles of
    // an earlier answer after a failure.
    v.roles.clear();
    if (v.code == ERROR_OK)
        s >> v.roles;
    return s;
}

BufferStream& operator>>(BufferStream& s, P_LC_CreatePlayer_Ack& v)
{
    s >> v.code;
    if (v.code == ERROR_OK)
        s >> v.role;
    return s;
}

BufferStream& operator>>(BufferStream& s, P_LC_SelectPlayer_Ack& v)
{
    s >> v.code;
    if (v.code == ERROR_OK)
        s >> v.accountId >> v.playerId;
    return s;
}

BufferStream& operator>>(BufferStream& s, P_GC_PlayerBaseInfo_Ntf& v)
{
    return s >> v.nickname >> v.extra >> v.serverTime >> v.lastLoginTime;
}

BufferStream& operator>>(BufferStream& s, P_GC_LoginRegion_Ntf& v) { return s >> v.kind >> v.town >> v.value; }

BufferStream& operator>>(BufferStream& s, P_GC_QueryActivityTime_Ack& v) { return s >> v.code >> v.start >> v.end; }

BufferStream& operator>>(BufferStream& s, P_GC_JoinTownResult_Ntf& v)
{
    // The value comes with every answer, and only the extra field needs a success code.
    s >> v.code >> v.value;
    if (v.code == ERROR_OK)
        s >> v.extra;
    return s;
}

BufferStream& operator>>(BufferStream& s, P_ZC_HowffEntered_Ntf& v)
{
    return s >> v.a >> v.b >> v.c >> v.d >> v.e >> v.f;
}

BufferStream& operator>>(BufferStream& s, P_ZC_HowffLoaded_Ack& v)
{
    s >> v.code;
    if (v.code == ERROR_OK)
        s >> v.value;
    return s;
}

BufferStream& operator>>(BufferStream& s, P_LC_LastLoginStatusInfo_Ntf& v) { return s >> v.a >> v.b >> v.text >> v.c; }

BufferStream& operator>>(BufferStream& s, P_LC_LoginQueue_Ntf& v) { return s >> v.a >> v.b; }

} // namespace Proto

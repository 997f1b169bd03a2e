/*
 * Holds the plain data records that the login, role and town messages are decoded into or written
 * from, together with their stream operators. Server answers have only a reader, LoginIdentify has
 * only a writer, and PlayerSnapshot has both because a role can travel either way. Members start
 * at zero or empty, which matters because several readers stop after an error code and leave the
 * rest untouched. The operators define the wire layout, so a change to a record's fields has to be
 * made in its operator as well.
 */
#pragma once
// Wire records of the login, role and town messages.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/stream/BufferStream.h"

namespace Proto {

// One role: id, nickname, the byte given at creation, and a value the client
// does not interpret.
struct PlayerSnapshot {
    uint32_t roleId = 0;
    Tarvik::String<48> nickname;
    uint8_t createByte = 0;
    uint32_t extra = 0;
};

// A tagged choice: kind tells which of the fields below are sent. Fields of the other kind may be
// filled in, but the writer leaves them out.
struct LoginIdentify {
    uint8_t kind = 0;
    Tarvik::String<128> accountName; // kind 0
    Tarvik::String<56> channelUserId; // kind 1
    uint32_t channelTime = 0;         // kind 1
};

// Everything after code is meaningful only on success; otherwise a fresh record keeps the defaults
// below.
struct P_GC_Login_Ack {
    uint16_t code = 0;
    uint32_t loginValue = 0;
    Tarvik::String<128> accountName;
    uint8_t extra = 0;
    uint32_t loginTime = 0;
};

// The account name is filled on failure too, so it can be used with an error code, while value
// cannot.
struct P_LC_RegisterAccount_Ack {
    uint16_t code = 0;
    Tarvik::String<128> accountName;
    uint32_t value = 0;
};

// The roles are empty both after an error code and for an account without roles, so code has to be
// checked to tell the two apart.
struct P_LC_ListPlayer_Ack {
    uint16_t code = 0;
    std::vector<PlayerSnapshot> roles;
};

struct P_LC_CreatePlayer_Ack {
    uint16_t code = 0;
    PlayerSnapshot role;
};

struct P_LC_SelectPlayer_Ack {
    uint16_t code = 0;
    uint32_t accountId = 0;
    uint32_t playerId = 0;
};

// Has no result code, so all four fields are read every time.
struct P_GC_PlayerBaseInfo_Ntf {
    Tarvik::String<48> nickname;
    uint8_t extra = 0;
    uint32_t serverTime = 0;
    uint32_t lastLoginTime = 0;
};

// Login_Set_getCurTown reports town only while kind is 1 and returns 0 for other kinds.
struct P_GC_LoginRegion_Ntf {
    uint8_t kind = 0;
    uint32_t town = 0;
    uint32_t value = 0;
};

// The reader takes start and end whatever the code is, so filled times alone do not mean success.
struct P_GC_QueryActivityTime_Ack {
    uint16_t code = 0;
    uint32_t start = 0;
    uint32_t end = 0;
};

struct P_GC_JoinTownResult_Ntf {
    uint16_t code = 0;
    uint16_t value = 0;
    uint16_t extra = 0; // code 0
};

struct P_ZC_HowffEntered_Ntf {
    uint16_t a = 0;
    uint32_t b = 0;
    uint8_t c = 0;
    uint32_t d = 0;
    uint32_t e = 0;
    uint16_t f = 0;
};

struct P_ZC_HowffLoaded_Ack {
    uint16_t code = 0;
    uint16_t value = 0; // code 0
};

// Its handler decodes the record and drops it, so the fields only have to match the wire layout.
struct P_LC_LastLoginStatusInfo_Ntf {
    uint32_t a = 0;
    uint32_t b = 0;
    Tarvik::String<20> text;
    uint16_t c = 0;
};

struct P_LC_LoginQueue_Ntf {
    uint32_t a = 0;
    uint32_t b = 0;
};

// These are declared in the records' own namespace so that argument-dependent lookup finds them
// when a handler template evaluates message >> record.
Tarvik::BufferStream& operator<<(Tarvik::BufferStream& s, const PlayerSnapshot& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, PlayerSnapshot& v);
Tarvik::BufferStream& operator<<(Tarvik::BufferStream& s, const LoginIdentify& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_GC_Login_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_LC_RegisterAccount_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_LC_ListPlayer_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_LC_CreatePlayer_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_LC_SelectPlayer_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_GC_PlayerBaseInfo_Ntf& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_GC_LoginRegion_Ntf& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_GC_QueryActivityTime_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_GC_JoinTownResult_Ntf& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_ZC_HowffEntered_Ntf& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_ZC_HowffLoaded_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_LC_LastLoginStatusInfo_Ntf& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_LC_LoginQueue_Ntf& v);

} // namespace Proto

#pragma once
// Wire records several game modules share. Every coder writes and reads the
// fields in the order given.
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "framework/stream/BufferStream.h"

namespace Proto {

// The protocol's value for "absent": all ones for unsigned fields, the
// smallest value for signed ones.
constexpr uint8_t AbsentU8 = std::numeric_limits<uint8_t>::max();
constexpr uint16_t AbsentU16 = std::numeric_limits<uint16_t>::max();
constexpr uint32_t AbsentU32 = std::numeric_limits<uint32_t>::max();
constexpr int32_t AbsentI32 = std::numeric_limits<int32_t>::min();

// One fund amount of another player.
struct FundPair {
    uint16_t type = 0;
    uint32_t amount = 0;
};

// One craft (building) kind and its level.
struct CraftPair {
    uint16_t kind = 0;
    uint16_t level = 0;
};

// Compared field by field.
struct FacultyCategoryPair {
    uint8_t kind = 0;
    uint16_t trend = 0;
    uint16_t level = 0;
    bool operator<(const FacultyCategoryPair& o) const
    {
        return std::tie(kind, trend, level) < std::tie(o.kind, o.trend, o.level);
    }
    bool operator==(const FacultyCategoryPair& o) const
    {
        return kind == o.kind && trend == o.trend && level == o.level;
    }
};

constexpr size_t AWARD_FACULTY_MAX = 13;
constexpr size_t AWARD_CUSTOM_BYTES_MAX = 120;

struct CapsulePhaseType {
    uint32_t id = 0;
    uint8_t phase = 0;
};

// One faculty of an owned card: kind 1 its level and experience, 5 its
// skill, 15 its star, other kinds talent categories with their trend.
struct FacultyCategoryStatus {
    uint8_t kind = 0;
    uint16_t trend = 0;
    int16_t level = 0;
    uint32_t experience = 0;
};

// An owned card: the server's id for it, its card id and generation, its faculties.
struct CapsuleCarryStatus {
    uint64_t serverId = 0;
    CapsulePhaseType capsule;
    std::vector<FacultyCategoryStatus> faculties;
};

// One card of a formation on the wire: the server's id for it and its position.
struct CapsuleDeployPair {
    uint64_t serverId = 0;
    uint8_t position = 0;
};

// A formation slot as the server keeps it.
struct CapsuleFormationStatus {
    uint32_t type = 0; // FormationTypeInfo id
    uint8_t slot = 0;  // index into the type's slots
    std::vector<CapsuleDeployPair> pairs;
};

// A card described for previews and other players' cards.
struct CapsuleQueryDesc {
    uint32_t cardId = 0;
    uint8_t phase = 0;
    std::vector<FacultyCategoryPair> faculties;
};

// A reward: the type byte, then by type: 0 and 1 a u16; 2 a card and at most
// 13 faculty pairs; 3 and 7 two u32; 4 and 6 one u32; 5 a u32 and at most 120
// bytes; any other type ends after its type byte.
struct AwardItemKey {
    uint8_t type = 0;
    uint16_t small = 0;
    CapsulePhaseType card;
    Tarvik::VarArray<FacultyCategoryPair, AWARD_FACULTY_MAX> faculties;
    uint32_t first = 0;
    uint32_t second = 0;
    Tarvik::VarArray<uint8_t, AWARD_CUSTOM_BYTES_MAX> bytes;
    // By type, then by the body of that type; keys of a type above 7 are
    // never less than each other.
    bool operator<(const AwardItemKey& o) const;
};

constexpr uint8_t AwardTypeFund = 0;
constexpr uint8_t AwardTypeCooldown = 4;
constexpr uint8_t AwardTypeLast = 7;

struct AwardItem {
    AwardItemKey key;
    uint32_t value = 0;
};

// A cost key: kind 0 a fund (u16 id), kind 1 a cooldown (u32 id).
struct ConsumeItemKey {
    uint8_t kind = 0;
    uint32_t id = 0;
    // By kind, then by the id of kinds 0 and 1; keys of another kind carry
    // no id on the wire and are never less than each other.
    bool operator<(const ConsumeItemKey& o) const;
};

constexpr uint8_t ConsumeKindFund = 0;
constexpr uint8_t ConsumeKindCooldown = 1;

struct ConsumeItem {
    ConsumeItemKey key;
    int32_t amount = 0;
};

// A production line: its rule and the occupy type it runs in; ordered by
// rule, then key, both unsigned.
struct ProduceRulePair {
    uint32_t rule = 0;
    uint32_t key = 0;
    bool operator<(const ProduceRulePair& o) const { return std::tie(rule, key) < std::tie(o.rule, o.key); }
    bool operator==(const ProduceRulePair& o) const { return rule == o.rule && key == o.key; }
};

// A running production line as the server reports it (16 bytes).
struct ProduceLineStatus {
    ProduceRulePair pair;
    uint32_t startTime = 0;   // server seconds
    uint32_t accelerated = 0; // seconds already taken off by speed-ups
};

// A friend or a player offered as one; the five numbers are shown by the
// scripts, not interpreted here.
struct FriendInfo {
    uint32_t playerId = 0;
    Tarvik::String<48> nickname;
    uint16_t a = 0, b = 0;
    uint32_t c = 0, d = 0;
    int32_t e = 0;
};

// A town and one of its channels.
struct TownChannelID {
    uint16_t town = 0;
    uint16_t channel = 0;
};

constexpr uint8_t RegionKindTown = 1;

struct RegionID {
    uint8_t kind = 0;     // 1: a town
    uint32_t town = 0;
    int32_t channel = -1; // -1: none
};

constexpr size_t JoinLimitCount = 6;
constexpr size_t DefaultJoinLimitCount = 4;

// Where a player enters at login: an explicit region with its join limits,
// or a default town with its default limits.
struct PlayerLoginRegionDesc {
    uint32_t defaultTown = 0;
    int32_t defaultLimits[DefaultJoinLimitCount] = {};
    uint8_t hasRegion = 0;
    RegionID region;
    int32_t regionLimits[JoinLimitCount] = {};
};

struct JoinHowffLimitDesc {
    int32_t first = 0;
    int32_t limits[JoinLimitCount] = {};
};

struct PlayerLoginForceTime {
    int32_t first = 0;
    int32_t second = 0;
};

// A requirement the helpers leave untouched.
struct ScopeJumpRequires {
};

using Tarvik::BufferStream;
BufferStream& operator<<(BufferStream& s, const FundPair& v);
BufferStream& operator>>(BufferStream& s, FundPair& v);
BufferStream& operator<<(BufferStream& s, const CraftPair& v);
BufferStream& operator>>(BufferStream& s, CraftPair& v);
BufferStream& operator<<(BufferStream& s, const FacultyCategoryPair& v);
BufferStream& operator>>(BufferStream& s, FacultyCategoryPair& v);
BufferStream& operator<<(BufferStream& s, const CapsulePhaseType& v);
BufferStream& operator>>(BufferStream& s, CapsulePhaseType& v);
BufferStream& operator<<(BufferStream& s, const FacultyCategoryStatus& v);
BufferStream& operator>>(BufferStream& s, FacultyCategoryStatus& v);
BufferStream& operator<<(BufferStream& s, const CapsuleCarryStatus& v);
BufferStream& operator>>(BufferStream& s, CapsuleCarryStatus& v);
BufferStream& operator<<(BufferStream& s, const CapsuleDeployPair& v);
BufferStream& operator>>(BufferStream& s, CapsuleDeployPair& v);
BufferStream& operator<<(BufferStream& s, const CapsuleFormationStatus& v);
BufferStream& operator>>(BufferStream& s, CapsuleFormationStatus& v);
BufferStream& operator<<(BufferStream& s, const CapsuleQueryDesc& v);
BufferStream& operator>>(BufferStream& s, CapsuleQueryDesc& v);
BufferStream& operator<<(BufferStream& s, const AwardItemKey& v);
BufferStream& operator>>(BufferStream& s, AwardItemKey& v);
BufferStream& operator<<(BufferStream& s, const AwardItem& v);
BufferStream& operator>>(BufferStream& s, AwardItem& v);
BufferStream& operator<<(BufferStream& s, const ConsumeItemKey& v);
BufferStream& operator>>(BufferStream& s, ConsumeItemKey& v);
BufferStream& operator<<(BufferStream& s, const ConsumeItem& v);
BufferStream& operator>>(BufferStream& s, ConsumeItem& v);
BufferStream& operator<<(BufferStream& s, const ProduceRulePair& v);
BufferStream& operator>>(BufferStream& s, ProduceRulePair& v);
BufferStream& operator<<(BufferStream& s, const ProduceLineStatus& v);
BufferStream& operator>>(BufferStream& s, ProduceLineStatus& v);
BufferStream& operator<<(BufferStream& s, const FriendInfo& v);
BufferStream& operator>>(BufferStream& s, FriendInfo& v);

} // namespace Proto

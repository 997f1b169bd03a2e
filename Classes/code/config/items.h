#pragma once
#include <cstdint>

#include "framework/stream/BufferStream.h"

// The tagged items that say what an action requires (DemandItem), costs
// (ConsumeItem) and gives (AwardItem). The kind is read first and decides
// which body follows; a slot that a kind does not carry stays zero.
namespace Config {

// Visits a 32-bit slot as a narrower field of the file (a u16 fund id, a u8
// phase) and keeps the value in the slot's low bits.
template <class N, class A> void narrowField(A& a, const char* name, uint32_t& slot)
{
    N v = static_cast<N>(slot);
    a(name, v);
    slot = v;
}

struct QuestAchievementKey {
    uint32_t questId = 0;
    uint32_t achievementId = 0;
    template <class A> void fields(A& a) { a("questId", questId)("achievementId", achievementId); }
    bool operator==(const QuestAchievementKey& o) const { return questId == o.questId && achievementId == o.achievementId; }
    bool operator!=(const QuestAchievementKey& o) const { return !(*this == o); }
    bool operator<(const QuestAchievementKey& o) const
    {
        return questId != o.questId ? questId < o.questId : achievementId < o.achievementId;
    }
};

struct FacultyCategoryPair {
    uint8_t category = 0;
    int16_t value = 0;
    template <class A> void fields(A& a) { a("category", category)("value", value); }
    bool operator==(const FacultyCategoryPair& o) const { return category == o.category && value == o.value; }
    bool operator!=(const FacultyCategoryPair& o) const { return !(*this == o); }
};

enum DemandKind : uint32_t {
    DEMAND_PROPERTY = 0,
    DEMAND_CRAFT = 1,
    DEMAND_CARD = 2,
    DEMAND_ACHIEVEMENT = 3,
    DEMAND_KIND4 = 4,
    DEMAND_FUND = 5,
    DEMAND_TIME = 6,
};

// A requirement: the kind and four slots. Kinds 0, 1 and 5: id, min, max;
// kind 2: card type id, phase, must-own flag; kind 3: quest id, achievement
// id, min, max; kind 4: a u16 and two u32; kind 6: start, end.
struct DemandItem {
    uint32_t kind = 0;
    uint32_t slot1 = 0;
    uint32_t slot2 = 0;
    uint32_t slot3 = 0;
    uint32_t slot4 = 0;

    QuestAchievementKey questKey() const { return {slot1, slot2}; }

    template <class A> void fields(A& a)
    {
        a("kind", kind);
        switch (kind) {
        case DEMAND_PROPERTY:
        case DEMAND_CRAFT: a("id", slot1)("min", slot2)("max", slot3); break;
        case DEMAND_CARD:
            a("card", slot1);
            narrowField<uint8_t>(a, "phase", slot2);
            narrowField<uint8_t>(a, "flag", slot3);
            break;
        case DEMAND_ACHIEVEMENT: a("questId", slot1)("achievementId", slot2)("min", slot3)("max", slot4); break;
        case DEMAND_KIND4:
        case DEMAND_FUND:
            narrowField<uint16_t>(a, "id", slot1);
            a("min", slot2)("max", slot3);
            break;
        case DEMAND_TIME: a("start", slot1)("end", slot2); break;
        default: break; // an unknown kind carries no body
        }
    }
};

enum ConsumeKind : uint32_t {
    CONSUME_FUND = 0,
    CONSUME_COOLDOWN = 1,
};

struct ConsumeItemKey {
    uint32_t kind = 0;
    uint32_t key = 0; // fund id or cooldown id; absent on file for kinds above 1

    // By kind; within kinds 0 and 1 by key; two keys of one kind above 1 are
    // equivalent, so a key-to-total map holds one entry per such kind.
    bool operator<(const ConsumeItemKey& o) const
    {
        if (kind != o.kind) return kind < o.kind;
        if (kind <= CONSUME_COOLDOWN) return key < o.key;
        return false;
    }
};

// A cost: its key and the amount.
struct ConsumeItem {
    ConsumeItemKey key;
    int32_t amount = 0;

    template <class A> void fields(A& a)
    {
        a("kind", key.kind);
        if (key.kind <= CONSUME_COOLDOWN) a("key", key.key);
        a("amount", amount);
    }
};

enum AwardKind : uint8_t {
    AWARD_FUND = 0,
    AWARD_CRAFT = 1,
    AWARD_CAPSULE = 2,
    AWARD_QUEST = 3,
    AWARD_COOLDOWN = 4,
    AWARD_CUSTOM = 5,
    AWARD_KIND6 = 6,
    AWARD_KIND7 = 7,
};

struct AwardItemKey {
    // The alternatives of the body; only the one of the key's kind is read,
    // written and compared.
    struct BODY {
        struct Capsule {
            uint32_t id = 0;
            uint8_t phase = 0;
            Tarvik::VarArray<FacultyCategoryPair, 12, uint16_t> faculties;
            template <class A> void fields(A& a) { a("id", id)("phase", phase)("faculties", faculties); }
            bool operator==(const Capsule& o) const;
            bool operator!=(const Capsule& o) const { return !(*this == o); }
        };
        struct CustomInstance {
            uint32_t id = 0;
            Tarvik::Binary<120, uint16_t> data;
            template <class A> void fields(A& a) { a("id", id)("data", data); }
        };
        struct Pair {
            uint32_t first = 0;
            uint32_t second = 0;
            template <class A> void fields(A& a) { a("first", first)("second", second); }
        };

        uint16_t fund = 0;  // kind 0
        uint16_t craft = 0; // kind 1
        Capsule capsule;    // kind 2
        QuestAchievementKey quest; // kind 3
        uint32_t cooldown = 0;     // kind 4
        CustomInstance custom;     // kind 5
        uint32_t value = 0;        // kind 6
        Pair pair;                 // kind 7
    };

    uint8_t kind = 0;
    BODY body;

    template <class A> void fields(A& a)
    {
        a("kind", kind);
        switch (kind) {
        case AWARD_FUND: a("fund", body.fund); break;
        case AWARD_CRAFT: a("craft", body.craft); break;
        case AWARD_CAPSULE: a("capsule", body.capsule); break;
        case AWARD_QUEST: a("quest", body.quest); break;
        case AWARD_COOLDOWN: a("cooldown", body.cooldown); break;
        case AWARD_CUSTOM: a("custom", body.custom); break;
        case AWARD_KIND6: a("value", body.value); break;
        case AWARD_KIND7: a("pair", body.pair); break;
        default: break; // an unknown kind carries no body
        }
    }

    // Kinds must match; then only the body of that kind counts.
    bool operator==(const AwardItemKey& o) const;
    bool operator!=(const AwardItemKey& o) const { return !(*this == o); }
};

// A reward: its key and the amount awarded (read whatever the kind).
struct AwardItem {
    AwardItemKey key;
    uint32_t count = 0;
    template <class A> void fields(A& a) { a("key", key)("count", count); }
};

} // namespace Config

namespace Config {
// Decoders of one item from a stream, as the tables hold them; a stream that
// ends inside an item raises the stream's out-of-bound failure.
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, DemandItem& item);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, ConsumeItem& item);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, AwardItemKey& key);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, AwardItem& item);
} // namespace Config

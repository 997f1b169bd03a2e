// The coders and orderings of the wire records several modules share.
#include "modules/frame/ProtoRecords.h"

#include <algorithm>

#include "framework/log/Log.h"

namespace Proto {

// Writes and reads the shared records field by field, so the order in each pair of operators is
// the wire format and both sides must change together. Records made of other records use their
// parts' operators. In the reward and cost keys a leading tag selects which fields follow, and the
// coders and the ordering each branch on it, so a new tag value needs a branch in all three.
BufferStream& operator<<(BufferStream& s, const FundPair& v) { return s << v.type << v.amount; }
BufferStream& operator>>(BufferStream& s, FundPair& v) { return s >> v.type >> v.amount; }
BufferStream& operator<<(BufferStream& s, const CraftPair& v) { return s << v.kind << v.level; }
BufferStream& operator>>(BufferStream& s, CraftPair& v) { return s >> v.kind >> v.level; }
BufferStream& operator<<(BufferStream& s, const FacultyCategoryPair& v) { return s << v.kind << v.trend << v.level; }
BufferStream& operator>>(BufferStream& s, FacultyCategoryPair& v) { return s >> v.kind >> v.trend >> v.level; }
BufferStream& operator<<(BufferStream& s, const CapsulePhaseType& v) { return s << v.id << v.phase; }
BufferStream& operator>>(BufferStream& s, CapsulePhaseType& v) { return s >> v.id >> v.phase; }
BufferStream& operator<<(BufferStream& s, const FacultyCategoryStatus& v)
{
    return s << v.kind << v.trend << v.level << v.experience;
}
BufferStream& operator>>(BufferStream& s, FacultyCategoryStatus& v)
{
    return s >> v.kind >> v.trend >> v.level >> v.experience;
}
BufferStream& operator<<(BufferStream& s, const CapsuleCarryStatus& v) { return s << v.serverId << v.capsule << v.faculties; }
BufferStream& operator>>(BufferStream& s, CapsuleCarryStatus& v) { return s >> v.serverId >> v.capsule >> v.faculties; }
BufferStream& operator<<(BufferStream& s, const CapsuleDeployPair& v) { return s << v.serverId << v.position; }
BufferStream& operator>>(BufferStream& s, CapsuleDeployPair& v) { return s >> v.serverId >> v.position; }
BufferStream& operator<<(BufferStream& s, const CapsuleFormationStatus& v) { return s << v.type << v.slot << v.pairs; }
BufferStream& operator>>(BufferStream& s, CapsuleFormationStatus& v) { return s >> v.type >> v.slot >> v.pairs; }
BufferStream& operator<<(BufferStream& s, const CapsuleQueryDesc& v) { return s << v.cardId << v.phase << v.faculties; }
BufferStream& operator>>(BufferStream& s, CapsuleQueryDesc& v) { return s >> v.cardId >> v.phase >> v.faculties; }

// Only the fields that belong to the type are sent: type 3 writes type, first and second, while
// type 4 stops after first. A type without a case sends just its tag.
BufferStream& operator<<(BufferStream& s, const AwardItemKey& v)
{
    s << v.type;
    switch (v.type) {
    case 0:
    case 1:
        return s << v.small;
    case 2:
        return s << v.card << v.faculties;
    case 3:
    case 7:
        return s << v.first << v.second;
    case 4:
    case 6:
        return s << v.first;
    case 5:
        return s << v.first << v.bytes;
    default:
        return s;
    }
}

namespace {

// A reward key holds only so many pairs or bytes, yet the server may send
// more: the first N stay, the rest are read past so the message reads on.
// The stream's overflow line is still written, as a warning of what was dropped.
template <class T, size_t N>
BufferStream& readCapped(BufferStream& s, Tarvik::VarArray<T, N>& v)
{
    // The count takes one byte, so at most 255 elements can follow.
    uint8_t count = 0;
    s >> count;
    if (count > N)
        Tarvik::Log::instance().logwarning_f(":: >> VarArray size(%d) larger than %d", static_cast<int>(count),
                                             static_cast<int>(N));
    v.clear();
    // Runs to the sent count, not to N: with N 4 and a count of 6, stopping at 4 would leave two
    // elements to be misread as the next field. Nothing here tests for a full array, so the limit
    // rests on push_back.
    for (size_t i = 0; i < count; ++i) {
        T element;
        s >> element;
        v.push_back(element);
    }
    return s;
}

} // namespace

BufferStream& operator>>(BufferStream& s, AwardItemKey& v)
{
    // Resets the fields that this type does not read, so a reused key keeps nothing from an
    // earlier message.
    v = AwardItemKey();
    s >> v.type;
    switch (v.type) {
    case 0:
    case 1:
        return s >> v.small;
    case 2:
        // The card is read while the argument is evaluated, so it is taken before the list's
        // count, as it was written.
        return readCapped(s >> v.card, v.faculties);
    case 3:
    case 7:
        return s >> v.first >> v.second;
    case 4:
    case 6:
        return s >> v.first;
    case 5:
        return readCapped(s >> v.first, v.bytes);
    // Nothing is read after an unknown tag, so an AwardItem takes its value from the bytes right
    // behind it.
    default:
        return s;
    }
}

// Orders by type first, so the switch only meets two keys of the same type and compares just the
// fields that type uses.
bool AwardItemKey::operator<(const AwardItemKey& o) const
{
    if (type != o.type) return type < o.type;
    switch (type) {
    case 0:
    case 1:
        return small < o.small;
    case 2:
        if (card.id != o.card.id) return card.id < o.card.id;
        if (card.phase != o.card.phase) return card.phase < o.card.phase;
        // Compared element by element in stored order, so the same faculties in another order make
        // a different key.
        return std::lexicographical_compare(faculties.begin(), faculties.end(), o.faculties.begin(), o.faculties.end());
    case 3:
    case 7:
        return std::tie(first, second) < std::tie(o.first, o.second);
    case 4:
    case 6:
        return first < o.first;
    case 5:
        if (first != o.first) return first < o.first;
        // A list that is the start of a longer one sorts first: {1,2} comes before {1,2,0}, and
        // that before {1,3}.
        return std::lexicographical_compare(bytes.begin(), bytes.end(), o.bytes.begin(), o.bytes.end());
    default:
        // Two keys of the same unknown type are equivalent, so an ordered set would keep only one
        // of them.
        return false;
    }
}

// Different kinds are ordered by kind alone; the ids matter only within one kind.
bool ConsumeItemKey::operator<(const ConsumeItemKey& o) const
{
    if (kind != o.kind) return kind < o.kind;
    // Only the low 16 bits count here, so an id of 65541 (65536 + 5) would be equivalent to 5.
    if (kind == ConsumeKindFund) return uint16_t(id) < uint16_t(o.id);
    if (kind == ConsumeKindCooldown) return id < o.id;
    // Keys of any other kind are equivalent whatever their ids.
    return false;
}

BufferStream& operator<<(BufferStream& s, const AwardItem& v) { return s << v.key << v.value; }
BufferStream& operator>>(BufferStream& s, AwardItem& v) { return s >> v.key >> v.value; }

// Kind 0 sends its id cut to 16 bits, kind 1 at the field's own width, and other kinds send no id.
BufferStream& operator<<(BufferStream& s, const ConsumeItemKey& v)
{
    s << v.kind;
    if (v.kind == 0)
        s << uint16_t(v.id);
    else if (v.kind == 1)
        s << v.id;
    return s;
}

BufferStream& operator>>(BufferStream& s, ConsumeItemKey& v)
{
    // Without this reset a kind that carries no id would keep the id of an earlier read.
    v = ConsumeItemKey();
    s >> v.kind;
    if (v.kind == 0) {
        // Read through a 16-bit local to match the width written for kind 0; reading straight into
        // id would take that field's own width.
        uint16_t id = 0;
        s >> id;
        v.id = id;
    } else if (v.kind == 1) {
        s >> v.id;
    }
    return s;
}

BufferStream& operator<<(BufferStream& s, const ConsumeItem& v) { return s << v.key << v.amount; }
BufferStream& operator>>(BufferStream& s, ConsumeItem& v) { return s >> v.key >> v.amount; }
BufferStream& operator<<(BufferStream& s, const ProduceRulePair& v) { return s << v.rule << v.key; }
BufferStream& operator>>(BufferStream& s, ProduceRulePair& v) { return s >> v.rule >> v.key; }
BufferStream& operator<<(BufferStream& s, const ProduceLineStatus& v)
{
    // The pair expands to its rule and key, so the wire order is rule, key, startTime,
    // accelerated.
    return s << v.pair << v.startTime << v.accelerated;
}
BufferStream& operator>>(BufferStream& s, ProduceLineStatus& v) { return s >> v.pair >> v.startTime >> v.accelerated; }

BufferStream& operator<<(BufferStream& s, const FriendInfo& v)
{
    return s << v.playerId << v.nickname << v.a << v.b << v.c << v.d << v.e;
}
// Must follow the writer's order exactly, from playerId and nickname through a to e.
BufferStream& operator>>(BufferStream& s, FriendInfo& v)
{
    return s >> v.playerId >> v.nickname >> v.a >> v.b >> v.c >> v.d >> v.e;
}

} // namespace Proto

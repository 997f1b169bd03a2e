// Reading the tagged demand, consume and award items, the kind first.
#include "config/items.h"

#include "config/reader/ReadArchive.h"

namespace Config {

// The faculties count in order: the pairs (1, 5), (2, 3) and (2, 3), (1, 5) make two different
// capsules. The sizes are compared first, so the loop's index stays inside both arrays.
bool AwardItemKey::BODY::Capsule::operator==(const Capsule& o) const
{
    if (id != o.id || phase != o.phase || faculties.size() != o.faculties.size()) return false;
    for (size_t i = 0; i < faculties.size(); ++i)
        if (faculties[i] != o.faculties[i]) return false;
    return true;
}

// The kinds are compared first, so one case can read the same body member on both sides. Values
// left in the other members never make two keys differ.
bool AwardItemKey::operator==(const AwardItemKey& o) const
{
    if (kind != o.kind) return false;
    switch (kind) {
    case AWARD_FUND: return body.fund == o.body.fund;
    case AWARD_CRAFT: return body.craft == o.body.craft;
    case AWARD_CAPSULE: return body.capsule == o.body.capsule;
    case AWARD_QUEST: return body.quest == o.body.quest;
    case AWARD_COOLDOWN: return body.cooldown == o.body.cooldown;
    case AWARD_CUSTOM: return body.custom.id == o.body.custom.id && body.custom.data == o.body.custom.data;
    case AWARD_KIND6: return body.value == o.body.value;
    case AWARD_KIND7: return body.pair.first == o.body.pair.first && body.pair.second == o.body.pair.second;
    default: return true; // unknown kinds carry nothing to tell them apart
    }
}

namespace {
// The reset comes first because fields() visits just the slots of the kind it has read. Without
// it, an item reused for a time demand after an achievement demand would keep the old slot3 and
// slot4.
template <class T> Tarvik::BufferStream& readItem(Tarvik::BufferStream& s, T& item)
{
    item = T{};
    Codec::ReadArchive a(s);
    item.fields(a);
    return s;
}
} // namespace

Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, DemandItem& item)
{
    return readItem(s, item);
}

Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, ConsumeItem& item)
{
    return readItem(s, item);
}

Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, AwardItemKey& key)
{
    return readItem(s, key);
}

Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, AwardItem& item)
{
    return readItem(s, item);
}

} // namespace Config

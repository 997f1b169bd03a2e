// Star-by-star lookups of a card: its active skills, look, highest star and star-up costs.
#include "config/cards/stars.h"

// Shared entry to the table: a missing reader and an unknown card both come back as an empty
// pointer, so callers need one test.
StarsUpgradeInfoReader::Pointer StarsUpgradeInfoReader::cardOf(int card)
{
    StarsUpgradeInfoReader* self = Tarvik::Module<StarsUpgradeInfoReader>::m_instance;
    return self ? self->getItem(uint32_t(card), true) : Pointer();
}

// The first entry in stored order wins when a star occurs twice.
const Config::StarsInfo* StarsUpgradeInfoReader::firstOfStar(const Config::StarsUpgradeInfo& rec, int star)
{
    for (const auto& s : rec.stars)
        if (s.star == uint32_t(star)) return &s;
    return nullptr;
}

int StarsUpgradeInfoReader::getActiveSkill(int card, int star)
{
    auto rec = cardOf(card);
    const Config::StarsInfo* s = rec ? firstOfStar(*rec, star) : nullptr;
    return s ? int(s->activeSkill) : -1;
}

int StarsUpgradeInfoReader::getOutlook(int card, int star)
{
    auto rec = cardOf(card);
    const Config::StarsInfo* s = rec ? firstOfStar(*rec, star) : nullptr;
    return s ? int(s->outlook) : -1;
}

int StarsUpgradeInfoReader::getHighestStar(int card)
{
    auto rec = cardOf(card);
    // Takes the last entry without comparing stars, so the answer is the highest only while the
    // list is stored in ascending order.
    return rec && !rec->stars.empty() ? int(rec->stars.back().star) : -1;
}

void StarsUpgradeInfoReader::GetStarUpConumes(int card, int star, std::vector<uint32_t>& out)
{
    auto rec = cardOf(card);
    if (!rec) return;
    // Unlike firstOfStar, this takes all entries of the star: two entries with 2 and 3 costs
    // append 5 values after what `out` already holds.
    for (const auto& s : rec->stars)
        if (s.star == uint32_t(star)) out.insert(out.end(), s.starUpConsumes.begin(), s.starUpConsumes.end());
}

void StarsUpgradeInfoReader::getAllPassiveSkill(int card, int star, std::vector<int>& out)
{
    auto rec = cardOf(card);
    const Config::StarsInfo* s = rec ? firstOfStar(*rec, star) : nullptr;
    if (!s) return;
    // Slot values are copied as stored, with no test for open or closed, so their order still
    // tells the slot.
    for (uint32_t slot : s->passiveSlots) out.push_back(int(slot));
}

void StarsUpgradeInfoReader::getFullStarsAllPassiveSkill(int card, int minStar, std::vector<int>& out)
{
    // Filled before the card is looked up, so an unknown card yields a 1 for each slot and old
    // contents are dropped, whereas getAllPassiveSkill appends.
    out.assign(Config::PassiveSlotCount, 1);
    auto rec = cardOf(card);
    if (!rec) return;
    const size_t last = Config::PassiveSlotCount - 1;
    for (const auto& s : rec->stars) {
        // Entries below minStar are passed over even if a slot opened there; an entry at minStar
        // itself counts.
        if (s.star < uint32_t(minStar)) continue;
        for (size_t i = 0; i < Config::PassiveSlotCount; ++i) {
            // A value above 1 marks a slot already filled, so the earliest opening stays: if slot
            // 0 opens with 60 at star 4 and holds 70 at star 5, the result is 60.
            if (out[i] > 1 || !isPassiveSlotOpen(s.passiveSlots[i])) continue;
            out[i] = int(s.passiveSlots[i]);
            // The last slot opening ends the walk: slots still closed stay so.
            if (i == last) return;
        }
    }
}

int StarsUpgradeInfoReader::GetThePassiveSkillOpenTimeByCardIDandPosition(int card, int position)
{
    // Positions count from 1, so position 1 reads passiveSlots[0]. Out of range gives 0, while an
    // unknown card or a slot that does not open gives -1.
    if (position < 1 || position > int(Config::PassiveSlotCount)) return 0;
    auto rec = cardOf(card);
    if (!rec) return -1;
    for (const auto& s : rec->stars)
        if (isPassiveSlotOpen(s.passiveSlots[size_t(position - 1)])) return int(s.star);
    return -1;
}

// The member pointer selects which text to return, so the four getters below share one search.
const char* StarsUpgradeInfoReader::picture(int card, int star, const ClientString Config::UnitAppearanceInfo::*field)
{
    auto rec = cardOf(card);
    UnitAppearanceInfoReader* looks = Tarvik::Module<UnitAppearanceInfoReader>::m_instance;
    // Failures give an empty string instead of null.
    if (!rec || !looks) return "";
    for (const auto& s : rec->stars) {
        if (s.star != uint32_t(star)) continue;
        // An entry whose appearance is missing does not end the search; a later entry of the same
        // star is tried.
        auto look = looks->getItem(s.outlook, true);
        // The record stays in the appearance table, so its text outlives `look`.
        if (look) return ((*look).*field).c_str();
    }
    return "";
}

const char* StarsUpgradeInfoReader::getIcon(int card, int star)
{
    return picture(card, star, &Config::UnitAppearanceInfo::icon);
}

const char* StarsUpgradeInfoReader::getBigStarBorder(int card, int star)
{
    return picture(card, star, &Config::UnitAppearanceInfo::bigStarBorder);
}

const char* StarsUpgradeInfoReader::getSmallStarBorder(int card, int star)
{
    return picture(card, star, &Config::UnitAppearanceInfo::smallStarBorder);
}

const char* StarsUpgradeInfoReader::getBattleBorder(int card, int star)
{
    return picture(card, star, &Config::UnitAppearanceInfo::battleBorder);
}

// Numeric counterpart of picture, reading one member of an appearance record; -1 means the reader
// or the record is missing.
int UnitAppearanceInfoReader::fieldOf(int id, uint32_t Config::UnitAppearanceInfo::*field)
{
    UnitAppearanceInfoReader* self = Tarvik::Module<UnitAppearanceInfoReader>::m_instance;
    auto rec = self ? self->getItem(uint32_t(id), true) : Pointer();
    return rec ? int((*rec).*field) : -1;
}

// The id is that of an appearance, such as getOutlook returns, and not a card id; the two getters
// below take the same.
int UnitAppearanceInfoReader::getCardGeneration(int id)
{
    return fieldOf(id, &Config::UnitAppearanceInfo::generation);
}

int UnitAppearanceInfoReader::getCardRace(int id)
{
    return fieldOf(id, &Config::UnitAppearanceInfo::race);
}

int UnitAppearanceInfoReader::getCardRarity(int id)
{
    return fieldOf(id, &Config::UnitAppearanceInfo::rarity);
}

// A card's skill as the card screens show it: its description at a skill
// level, its server parameters and the MP it spends.
#include "config/cards/capsules.h"
#include "config/cards/growth.h"
#include "config/cards/stars.h"
#include "config/skilldesc.h"
#include "modules/battle/Competition_Set.h"
#include "modules/frame/ModuleScriptSide.h"
#include "modules/cards/Unit_Set.h"

namespace {

// Asks Unit_Set_getCardCardFacultyLv for the skill's level. The description and MP methods use
// this fixed kind, while Unit_Set_getCardSkillServerParam takes its kind from the caller.
constexpr uint8_t KindSkill = 5;
constexpr int MpParameter = 1004;
// The variants that name a phase or a star describe this skill level index.
constexpr int DescribedLevel = 1;

using Tarvik::reader;

// Turns a growth template and a level index into the skill id and level that the description and
// parameter tables are keyed by. On false, from a missing table or no match, callers must not use
// out.
bool levelPair(int skillTemplate, int index, Config::CarryingSkillDesc& out)
{
    SkillGrowthTemplateInfoReader* templates = reader<SkillGrowthTemplateInfoReader>();
    return templates && templates->firstSkillOfLevel(skillTemplate, index, out);
}

// Template by phase, or -1 when the table is missing or the card id does not parse. Callers hand
// -1 on untested, so the lookup in levelPair has to find nothing for it.
int phaseTemplate(uint32_t card, int phase)
{
    Unit_Set::CapsuleIdParts id;
    nakeSkillInfoReader* skills = reader<nakeSkillInfoReader>();
    if (!skills || !Unit_Set::Unit_Set_parseCapsuleId(card, id)) return -1;
    return skills->getSkillGrowthTemplateId(int(id.nake), phase, int(id.low));
}

// Template by star. Unlike phaseTemplate it needs only the nake part of the card id, not the low
// part.
int starTemplate(uint32_t card, int star)
{
    Unit_Set::CapsuleIdParts id;
    StarsUpgradeInfoReader* stars = reader<StarsUpgradeInfoReader>();
    if (!stars || !Unit_Set::Unit_Set_parseCapsuleId(card, id)) return -1;
    return stars->getActiveSkill(int(id.nake), star);
}

} // namespace

const char* Unit_Set::describeSkillLevel(int skillTemplate, int index)
{
    Config::CarryingSkillDesc pair;
    SkillDescReader* descs = reader<SkillDescReader>();
    if (!descs || !levelPair(skillTemplate, index, pair)) return "";
    return descs->getSkillDesc(int(pair.skill), int(pair.level));
}

// Gives an empty value when no skill matches, which mpAtLevel relies on to report 0.
Tarvik::TinyBinary Unit_Set::skillLevelServerParam(int skillTemplate, int index, int param)
{
    Config::CarryingSkillDesc pair;
    if (!levelPair(skillTemplate, index, pair)) return Tarvik::TinyBinary();
    // The parameter goes between skill and level. All three are ints, so a swapped order would
    // still compile.
    return Competition_Set::getInstance()->Competition_Set_getCompetitionSkillServerParam(int(pair.skill), param,
                                                                                         int(pair.level));
}

namespace {

// The packed MP of a template level, unpacked; an absent value is 0, not a
// failed unpacking.
int mpAtLevel(int skillTemplate, int index)
{
    const Tarvik::TinyBinary mp = Unit_Set::skillLevelServerParam(skillTemplate, index, MpParameter);
    return mp.empty() ? 0 : ModuleScript::encryptDataToInt(mp);
}

} // namespace

// Phase comes from the caller and the level index is fixed, so the card's own level and phase are
// not consulted. The last argument is ignored.
const char* Unit_Set::Unit_Set_getCardSkillDescription(uint32_t card, int phase, int)
{
    return keepText(describeSkillLevel(phaseTemplate(card, phase), DescribedLevel));
}

const char* Unit_Set::Unit_Set_getCardSkillDescriptionByStar(uint32_t card, int star, int)
{
    return keepText(describeSkillLevel(starTemplate(card, star), DescribedLevel));
}

// Describes the card at its own phase. With level 3, next asks for index 4; when no skill matches
// that index, the text is empty.
const char* Unit_Set::Unit_Set_getCardSkillDescription(uint32_t card, bool next)
{
    // A card not owned has no skill level, also not a next one.
    const int level = Unit_Set_getCardCardFacultyLv(card, KindSkill);
    if (level < 0) return keepText("");
    return keepText(describeSkillLevel(phaseTemplate(card, Unit_Set_getCardPhase(card)), level + (next ? 1 : 0)));
}

const char* Unit_Set::Unit_Set_getCardSkillDescriptionByStar(uint32_t card, bool next)
{
    const int level = Unit_Set_getCardCardFacultyLv(card, KindSkill);
    if (level < 0) return keepText("");
    return keepText(describeSkillLevel(starTemplate(card, Unit_Set_getCardStar(card)), level + (next ? 1 : 0)));
}

Tarvik::TinyBinary Unit_Set::Unit_Set_getCardSkillServerParam(uint32_t card, int kind, int param) const
{
    // Checked before the cast to uint8_t, which would otherwise wrap: 261 would become 5 and read
    // the skill's level.
    if (kind < 0 || kind > 255) return Tarvik::TinyBinary();
    const int level = Unit_Set_getCardCardFacultyLv(card, uint8_t(kind));
    return skillLevelServerParam(phaseTemplate(card, Unit_Set_getCardPhase(card)), level, param);
}

int Unit_Set::Unit_Set_getCardMpConsume(uint32_t card) const
{
    return mpAtLevel(phaseTemplate(card, Unit_Set_getCardPhase(card)), Unit_Set_getCardCardFacultyLv(card, KindSkill));
}

// Same calculation as Unit_Set_getCardMpConsume, but the template comes from the card's star
// instead of its phase.
int Unit_Set::Unit_Set_getCardMpConsumeByStar(uint32_t card) const
{
    return mpAtLevel(starTemplate(card, Unit_Set_getCardStar(card)), Unit_Set_getCardCardFacultyLv(card, KindSkill));
}

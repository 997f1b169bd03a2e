// Card skills as scripts see them: descriptions at a skill level, the MP a
// skill spends, server parameters, and the head pictures of battle role models.
#include <string>

#include "config/cards/capsules.h"
#include "config/cards/growth.h"
#include "config/cards/stars.h"
#include "config/models.h"
#include "config/skills.h"
#include "scriptapi/cards/CardApiSupport.h"

using namespace cardapi;
using Tarvik::reader;

namespace {

// The skill of a template is the first pair of its level index 1.
constexpr int TemplateSkillLevel = 1;

// MP of a template's skill record; -1 for any missing link.
int templateMp(int skillTemplate)
{
    // Follows three links: template to its first skill at level 1, skill id to skill record,
    // record to mpCost. The readers are tested first in the condition, so firstSkillOfLevel is
    // never called through a null pointer, and pair is read only after that call has succeeded.
    SkillGrowthTemplateInfoReader* templates = reader<SkillGrowthTemplateInfoReader>();
    SkillInfoReader* skills = reader<SkillInfoReader>();
    Config::CarryingSkillDesc pair;
    if (!templates || !skills || !templates->firstSkillOfLevel(skillTemplate, TemplateSkillLevel, pair)) return -1;
    auto skill = skills->getItem(pair.skill, true);
    return skill ? int(skill->mpCost) : -1;
}

// Finds the skill template from the nake and low parts of the card id plus a generation. Without
// the reader it yields -1, which the callers hand on to templateMp as a template id.
int generationTemplate(const Unit_Set::CapsuleIdParts& id, int generation)
{
    nakeSkillInfoReader* skills = reader<nakeSkillInfoReader>();
    return skills ? skills->getSkillGrowthTemplateId(int(id.nake), generation, int(id.low)) : -1;
}

// The star route needs only the nake part of the id; the low part used by generationTemplate plays
// no role here.
int starTemplate(const Unit_Set::CapsuleIdParts& id, int star)
{
    StarsUpgradeInfoReader* stars = reader<StarsUpgradeInfoReader>();
    return stars ? stars->getActiveSkill(int(id.nake), star) : -1;
}

} // namespace

// --- descriptions ---

const char* r_GetCardStarSkillDescription(lua_State*, const int& card, const int& star)
{
    // A given star goes in with a third argument of 0. The variants further down that take no star
    // pass a bool instead, false for the present text and true for the next level.
    return cards()->Unit_Set_getCardSkillDescriptionByStar(key(card), star, 0);
}
QUIRA_API(GetCardStarSkillDescription)

const char* r_GetCardGenerateSkillDescription(lua_State*, const int& card, const int& generation)
{
    return cards()->Unit_Set_getCardSkillDescription(key(card), generation, 0);
}
QUIRA_API(GetCardGenerateSkillDescription)

const char* r_GetPassiveSkillDescription(lua_State*, const int& skillTemplate, const int& level)
{
    // The string is static because a pointer into a local one would dangle once the function
    // returns. Each function has its own, so a call to another does not disturb this text.
    static std::string text;
    return keep(text, Unit_Set::describeSkillLevel(skillTemplate, level));
}
QUIRA_API(GetPassiveSkillDescription)

const char* r_GetFacultyDescription(lua_State*, const int& card, const int&, const int& skillTemplate,
                                    const int& level)
{
    static std::string text;
    Unit_Set::CapsuleIdParts id;
    // The card id only acts as a gate: if split refuses it the text is empty, otherwise the text
    // depends on the template and level alone.
    return keep(text, split(card, id) ? Unit_Set::describeSkillLevel(skillTemplate, level) : "");
}
QUIRA_API(GetFacultyDescription)

const char* r_GetCardSkillDescription(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardSkillDescription(key(card), false);
}
QUIRA_API(GetCardSkillDescription)

const char* r_GetCardSkilNextLvDescription(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardSkillDescription(key(card), true);
}
QUIRA_API(GetCardSkilNextLvDescription)

const char* r_GetCardSkillDescriptionByStar(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardSkillDescriptionByStar(key(card), false);
}
QUIRA_API(GetCardSkillDescriptionByStar)

const char* r_GetCardStarSkilNextLvDescription(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardSkillDescriptionByStar(key(card), true);
}
QUIRA_API(GetCardStarSkilNextLvDescription)

// --- MP ---

int r_GetCardMpConsume(lua_State*, const int& card)
{
    // This figure comes from the card module, while the GetSpendMp functions below work theirs out
    // from the configuration tables.
    return cards()->Unit_Set_getCardMpConsume(key(card));
}
QUIRA_API(GetCardMpConsume)

int r_GetCardStarMpConsume(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardMpConsumeByStar(key(card));
}
QUIRA_API(GetCardStarMpConsume)

int r_GetSpendMpByCardID(lua_State*, const int& card)
{
    Unit_Set::CapsuleIdParts id;
    // The phase the module reports for the card serves as the generation. The module is asked only
    // after split has accepted the id, and a refused id gives -1 like any missing record.
    return split(card, id) ? templateMp(generationTemplate(id, cards()->Unit_Set_getCardPhase(key(card)))) : -1;
}
QUIRA_API(GetSpendMpByCardID)

int r_GetSpendMpByCardIDAndGenerate(lua_State*, const int& card, const int& generation)
{
    Unit_Set::CapsuleIdParts id;
    // The caller names the generation, so the cost can be shown for one other than the card's
    // present phase.
    return split(card, id) ? templateMp(generationTemplate(id, generation)) : -1;
}
QUIRA_API(GetSpendMpByCardIDAndGenerate)

int r_GetSpendMpByCardIDByStar(lua_State*, const int& card)
{
    Unit_Set::CapsuleIdParts id;
    // Same path as GetSpendMpByCardID, but the card's star selects the template instead of its
    // phase.
    return split(card, id) ? templateMp(starTemplate(id, cards()->Unit_Set_getCardStar(key(card)))) : -1;
}
QUIRA_API(GetSpendMpByCardIDByStar)

int r_GetSpendMpByCardIDAndStar(lua_State*, const int& card, const int& star)
{
    Unit_Set::CapsuleIdParts id;
    return split(card, id) ? templateMp(starTemplate(id, star)) : -1;
}
QUIRA_API(GetSpendMpByCardIDAndStar)

// --- server parameters ---

Tarvik::TinyBinary r_GetCardSkillServerParam(lua_State*, const int& card, const int& slot, const int& param)
{
    return cards()->Unit_Set_getCardSkillServerParam(key(card), slot, param);
}
QUIRA_API(GetCardSkillServerParam)

Tarvik::TinyBinary r_GetFacultySkillServerParam(lua_State*, const int& card, const int&, const int& skillTemplate,
                                                const int& level, const int& param)
{
    Unit_Set::CapsuleIdParts id;
    // A refused card id gives a default-constructed value; the card has no other influence on the
    // result.
    if (!split(card, id)) return Tarvik::TinyBinary();
    return Unit_Set::skillLevelServerParam(skillTemplate, level, param);
}
QUIRA_API(GetFacultySkillServerParam)

// --- battle role models ---

const char* r_GetCompetitionUnitHeadPicName(lua_State*, const int& model)
{
    static std::string text;
    RoleModelInfoReader* models = reader<RoleModelInfoReader>();
    // Negative models are stopped before the cast, since -1 would turn into 4294967295 and be
    // looked up as a real id.
    auto rec = models && model >= 0 ? models->getItem(uint32_t(model), true) : nullptr;
    return keep(text, rec ? rec->headPicture.c_str() : "");
}
QUIRA_API(GetCompetitionUnitHeadPicName)

namespace {
// E(GetCardMpConsume, QS_ALL) becomes {"GetCardMpConsume", QS_ALL, &l_GetCardMpConsume}. The
// script name is therefore the C++ name without its prefix, and the l_ function has to be declared
// above the table.
#define E(Name, Mask) {#Name, Mask, &l_##Name}
const QuiraApiEntry kCardSkillFunctions[] = {
    E(GetCardStarSkillDescription, QS_ALL),
    E(GetCardGenerateSkillDescription, QS_ALL),
    E(GetPassiveSkillDescription, QS_ALL),
    E(GetFacultyDescription, QS_ALL),
    E(GetCardSkillDescription, QS_ALL),
    E(GetCardSkilNextLvDescription, QS_ALL),
    E(GetCardSkillDescriptionByStar, QS_ALL),
    E(GetCardStarSkilNextLvDescription, QS_ALL),
    E(GetCardMpConsume, QS_ALL),
    E(GetCardStarMpConsume, QS_ALL),
    E(GetSpendMpByCardID, QS_ALL),
    E(GetSpendMpByCardIDAndGenerate, QS_ALL),
    E(GetSpendMpByCardIDByStar, QS_ALL),
    E(GetSpendMpByCardIDAndStar, QS_ALL),
    E(GetCardSkillServerParam, QS_ALL),
    E(GetFacultySkillServerParam, QS_ALL),
    E(GetCompetitionUnitHeadPicName, kBattleSpaces),
};
#undef E
} // namespace

const QuiraApiTable& cardSkillApiTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that store it.
    static const QuiraApiTable table = QUIRA_API_TABLE("card skills", kCardSkillFunctions);
    return table;
}

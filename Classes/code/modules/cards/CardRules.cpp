// The card rules computed from the card tables: a card's appearance by generation or
// star, and its skill and talent names.
#include "modules/cards/CardRules.h"

#include "config/cards/capsules.h"
#include "config/cards/growth.h"
#include "config/cards/stars.h"
#include "config/texts.h"
#include "modules/cards/Unit_Set.h"
#include "script/formula/FormulaBridge.h"

namespace {

// Deploy tag of the cards whose appearance follows their owned generation.
constexpr int GenerationTagDeploy = 2;

// Follows a skill growth template to its name text. A negative id is refused before the cast to
// uint32_t, which would turn -1 into 4294967295; a missing reader or record also ends as "".
const char* templateName(int skillTemplate)
{
    SkillGrowthTemplateInfoReader* templates = Tarvik::Module<SkillGrowthTemplateInfoReader>::m_instance;
    StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
    if (skillTemplate < 0 || !templates || !strings) return "";
    auto rec = templates->getItem(uint32_t(skillTemplate), true);
    return rec ? strings->GetStringInfo(int(rec->name)) : "";
}

} // namespace

int r_GetCardGenerationUnitAppearance(int card, int generation)
{
    Unit_Set* cards = Unit_Set::getInstance();
    const int owned = cards->Unit_Set_getCardPhase(uint32_t(card));
    Unit_Set::CapsuleIdParts id;
    if (!Unit_Set::Unit_Set_parseCapsuleId(uint32_t(card), id)) return -1;
    // The generation argument plays no part for this tag. With owned phase 3 and nake 12 the
    // result is 3 * 100 + 600 + 12 = 912; a card not owned has phase -1 and gives 512.
    if (cards->Unit_Set_getCardFormationDeployTag(uint32_t(card)) == GenerationTagDeploy)
        return owned * 100 + 600 + int(id.nake);
    int out = -1;
    // out counts only when the formula reports success, so a failed one gives -1 whatever it
    // wrote.
    return computeGet_waiguan_id(int(id.nake), generation, int(id.middle), int(id.low), out) ? out : -1;
}

int r_GetCardUnitAppearanceByStar(int card, int star)
{
    Unit_Set::CapsuleIdParts id;
    StarsUpgradeInfoReader* stars = Tarvik::Module<StarsUpgradeInfoReader>::m_instance;
    UnitAppearanceInfoReader* looks = Tarvik::Module<UnitAppearanceInfoReader>::m_instance;
    if (!Unit_Set::Unit_Set_parseCapsuleId(uint32_t(card), id) || !stars || !looks) return -1;
    const int outlook = stars->getOutlook(int(id.nake), star);
    // Tested before the cast below, which would make -1 a lookup of record 4294967295.
    if (outlook == -1) return -1;
    auto look = looks->getItem(uint32_t(outlook), true);
    return look ? int(look->model) : -1;
}

// The template is chosen by nake, generation and low; middle is not used. templateName then turns
// it into text.
const char* r_GetCardGenerateSkillName(int card, int generation)
{
    Unit_Set::CapsuleIdParts id;
    nakeSkillInfoReader* skills = Tarvik::Module<nakeSkillInfoReader>::m_instance;
    if (!Unit_Set::Unit_Set_parseCapsuleId(uint32_t(card), id) || !skills) return "";
    return templateName(skills->getSkillGrowthTemplateId(int(id.nake), generation, int(id.low)));
}

const char* r_GetCardGenerateTalentName(int, int)
{
    return "";
}

const char* r_GetCardStarSkillName(int card, int star)
{
    Unit_Set::CapsuleIdParts id;
    StarsUpgradeInfoReader* stars = Tarvik::Module<StarsUpgradeInfoReader>::m_instance;
    if (!Unit_Set::Unit_Set_parseCapsuleId(uint32_t(card), id) || !stars) return "";
    // A negative template id needs no check here because templateName answers it with "".
    return templateName(stars->getActiveSkill(int(id.nake), star));
}

// What the card screens show about a card: numbered attributes through the
// formula space, the bonuses of player properties and building levels, the
// action cost, names and pictures.
#include <string>

#include "config/cards/calculation.h"
#include "config/cards/capsules.h"
#include "config/cards/classification.h"
#include "config/cards/growth.h"
#include "config/cards/stars.h"
#include "config/economy.h"
#include "config/texts.h"
#include "modules/cards/CardRules.h"
#include "modules/frame/ModuleScriptSide.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "script/formula/FormulaBridge.h"

namespace {

// The faculty kind whose entry holds a card's level. Attribute queries need an entry of this kind
// and answer -1 without one, while the action cost falls back to level 0.
constexpr uint8_t KindLevel = 1;
constexpr uint32_t ActionTraitKind = 2;
// Growth ratios count in ten-thousandths: 10000 adds the whole formula value, 2500 a quarter of
// it.
constexpr int AttributeRatioScale = 10000;

// Gives null when the reader has no instance, so callers test one pointer instead of checking the
// module first.
template <class Reader, class Key> auto record(Key key)
{
    Reader* reader = Tarvik::Module<Reader>::m_instance;
    return reader ? reader->getItem(key, true) : nullptr;
}

// base + (f × ratio, as an unsigned 32-bit product) / 10,000.
int scaled(uint32_t base, int f, uint32_t ratio)
{
    // The division drops the remainder: base 100, f 55 and ratio 1234 give 100 + 67870 / 10000 =
    // 106. The product must fit 32 bits, so at ratio 10000 f can go up to 429,496 before it wraps.
    return int(base + (uint32_t(f) * ratio) / AttributeRatioScale);
}

void forceLogCard(const char* what, uint32_t card)
{
    ModuleScript::forceLog(std::string(what) + " not find for card " + std::to_string(int(card)));
}

// Σ over the tags with rule pairs of Σ rule(pair, i, s(tag)).
template <class TagInput>
int growthTagBonus(const Config::CapsuleGrowthTagInfo& tags, int index, TagInput tagInput)
{
    int sum = 0;
    for (const Config::CapsuleFacultyCategory& tag : tags.categories) {
        if (tag.limit.attributeRules.empty()) continue;
        // s stands where the card level stands for the base attribute: the tag's templates are
        // evaluated at this sum of properties. The caller decides where the properties come from,
        // the player or a craft level.
        const int s = tagInput(tag.limit.roleProperties);
        for (const Config::FacultyAttributeConfig& pair : tag.limit.attributeRules)
            sum += Unit_Set::Unit_Set_computeAttributeFromRule(int(pair.growthTemplate), int(pair.convertRule), index, s);
    }
    return sum;
}

} // namespace

// Follows the template to the attribute's growth rule, evaluates its function at x, scales it over
// the base and converts it last. A missing template or growth rule gives 0, so a sum over several
// pairs gains nothing from it.
int Unit_Set::Unit_Set_computeAttributeFromRule(int growthTemplate, int convertRule, int index, int x)
{
    // One index addresses the template's rules and the functions of both rule records, so this
    // check guards the three lookups below.
    if (index < 0 || index >= int(Config::UnitAttributeCount)) return 0;
    auto tmpl = record<AttributeGrowthTemplateInfoReader>(uint32_t(growthTemplate));
    if (!tmpl) return 0;
    const Config::UnitAttributeRuleDesc& entry = tmpl->rules[size_t(index)];
    auto rule = record<AttributeGrowthRuleInfoReader>(int32_t(entry.growthRule));
    if (!rule) return 0;
    int v = scaled(entry.base, computeAtrributeFromRule(rule->functions[size_t(index)], x), entry.ratio);
    // The conversion is optional: an id without a record leaves the scaled value as it is.
    if (auto convert = record<AttributeConvertRuleInfoReader>(int32_t(convertRule)))
        v = convertValueFromRule(convert->functions[size_t(index)], v);
    return v;
}

// Returns -1 when the phase entry or the level is missing. The bonus uses the player's properties
// at the moment of the call, so the same description can give another value later.
int Unit_Set::Unit_Set_getCardQueryStatusLvAttribute(const Proto::CapsuleQueryDesc& desc, int index, bool withBonus) const
{
    const uint32_t card = desc.cardId;
    const Config::nakeCapsulePhaseInfo* entry = Unit_Set_getCardPhaseInfo(card, desc.phase);
    if (!entry) return -1;
    const Proto::FacultyCategoryPair* level = nullptr;
    for (const Proto::FacultyCategoryPair& p : desc.faculties)
        if (p.kind == KindLevel) {
            level = &p;
            break;
        }
    if (!level) return -1;

    int v = 0, convert = 0;
    // Rarity and phase choose the conversion. Without one the base stays 0 and the miss is logged,
    // yet the bonus is still added below when asked for.
    if (computeGet_shuxingbianhuan(Unit_Set_getCardRare(card, desc.phase), desc.phase, convert))
        v = Unit_Set_computeAttributeFromRule(int(entry->attributeGrowthTemplate), convert, index, level->level);
    else
        forceLogCard("computeGet_shuxingbianhuan", card);
    if (!withBonus) return v;

    auto tags = record<CapsuleGrowthTagInfoReader>(card);
    if (!tags) {
        forceLogCard("CapsuleGrowthTagInfo", card);
        return v;
    }
    Property_Set* properties = Property_Set::getInstance();
    return v + growthTagBonus(*tags, index, [&](const std::vector<uint16_t>& ids) {
               int s = 0;
               for (uint16_t id : ids) s += properties->Property_Set_getRoleProperty(id);
               return s;
           });
}

int Unit_Set::Unit_Set_getCardGenerateLvAttribute(uint32_t card, int phase, int index, int level) const
{
    // The description stores the phase in one byte, so an unchecked 256 would turn into phase 0.
    if (phase < 0 || phase > 255) return -1;
    Proto::CapsuleQueryDesc desc;
    desc.cardId = card;
    desc.phase = uint8_t(phase);
    Proto::FacultyCategoryPair pair;
    pair.kind = KindLevel;
    pair.level = uint16_t(level);
    desc.faculties.push_back(pair);
    return Unit_Set_getCardQueryStatusLvAttribute(desc, index, true);
}

int Unit_Set::Unit_Set_getCardLvAttribute(uint32_t card, int index, int level) const
{
    const int phase = Unit_Set_getCardPhase(card);
    return phase < 0 ? -1 : Unit_Set_getCardGenerateLvAttribute(card, phase, index, level);
}

int Unit_Set::Unit_Set_getCardAttribute(uint32_t card, int index) const
{
    const Proto::FacultyCategoryStatus* level = Unit_Set_getCapsuleFacultyByType(card, KindLevel);
    return level ? Unit_Set_getCardLvAttribute(card, index, level->level) : -1;
}

// Reads m_absorbTarget, which the absorb handling sets, so it describes the absorb handled last.
// The level is the old one, but phase and player bonuses are the current ones.
int Unit_Set::Unit_Set_getAbsorbeCapsuleOldAttribute(int index) const
{
    return Unit_Set_getCardLvAttribute(uint32_t(m_absorbTarget), index, Unit_Set_getAbsorbeCapsuleOldLv());
}

int Unit_Set::Unit_Set_getCraftLvEffectedAttribute(int craft, int level, uint32_t card, int, int index) const
{
    auto info = craft >= 0 ? record<CraftInfoReader>(uint32_t(craft)) : nullptr;
    if (!info || info->levels.empty()) return 0;
    const int last = int(info->levels.size()) - 1;
    // Levels outside the table use its nearest end: with three entries, -1 reads entry 0 and 7
    // reads entry 2.
    const Config::CraftLevelConfig& at = info->levels[size_t(level < 0 ? 0 : level > last ? last : level)];
    // Returning here matters: rules evaluated at 0 can still yield their base, so a level without
    // effects would otherwise show a bonus.
    if (at.effects.empty()) return 0;
    auto tags = record<CapsuleGrowthTagInfoReader>(card);
    if (!tags) return 0;
    return growthTagBonus(*tags, index, [&](const std::vector<uint16_t>& ids) {
        int s = 0;
        for (uint16_t id : ids)
            for (const Config::CraftPropertyEffect& effect : at.effects)
                if (effect.property == id) s += int(effect.value);
        return s;
    });
}

int Unit_Set::Unit_Set_getCardAction(uint32_t card) const
{
    const Proto::CapsuleCarryStatus* status = Unit_Set_getCapsuleCarryStatusByType(card);
    if (!status) return -1;
    int level = 0;
    for (const Proto::FacultyCategoryStatus& f : status->faculties)
        if (f.kind == KindLevel) level = f.level;
    const Config::nakeCapsulePhaseInfo* entry = Unit_Set_getCardPhaseInfo(card, status->capsule.phase);
    auto trait = entry ? record<UnitTraitGrowthRuleInfoReader>(entry->traitGrowthRule) : nullptr;
    if (!trait) return -1;
    // The first action item whose feature record exists decides. Base 2, formula value 10 and
    // ratio 5000 give 2 + 5 = 7.
    for (const Config::UnitTraitGrowthConfig& item : trait->items) {
        if (item.kind != ActionTraitKind) continue;
        if (auto feature = record<FeatureCalculateInfoReader>(item.feature))
            return scaled(item.base, computeAtrributeFromRule(feature->function, level), item.ratio);
    }
    return -1;
}

int Unit_Set::Unit_Set_getFormationActionCost() const
{
    const std::vector<ClientDeployPair>* pairs = m_editing ? getFormation(m_edited.type, m_edited.slot) : nullptr;
    int sum = 0;
    if (pairs)
        for (const ClientDeployPair& p : *pairs) sum += Unit_Set_getCardAction(uint32_t(p.card));
    return sum;
}

// --- names and pictures ---

const char* Unit_Set::Unit_Set_getCardName(uint32_t card)
{
    const int phase = Unit_Set_getCardPhase(card);
    auto look = phase < 0 ? nullptr : record<UnitAppearanceInfoReader>(uint32_t(r_GetCardGenerationUnitAppearance(int(card), phase)));
    StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
    return keepText(look && strings ? strings->GetStringInfo(int(look->name)) : "");
}

const char* Unit_Set::Unit_Set_getCardBackground(uint32_t card)
{
    const int grade = Unit_Set_getCardGrade(card);
    auto race = record<RaceInfoReader>(int32_t(Unit_Set_getCardRace(card)));
    const char* picture = "";
    // The loop runs to the end, so the last background of the grade wins. Comparing as 64-bit
    // keeps a negative grade from matching a large unsigned one.
    if (race)
        for (const Config::BackgroundSource& b : race->backgrounds)
            if (int64_t(b.grade) == grade) picture = b.background.c_str();
    return keepText(picture);
}

const char* Unit_Set::Unit_Set_getRareResource(int rarity, int key)
{
    // Here the first matching key wins, and a missing rarity or key gives null rather than empty
    // text.
    if (auto rare = record<RareTypeInfoReader>(int32_t(rarity)))
        for (const Config::GradeResourceInfo& r : rare->resources)
            if (int64_t(r.key) == key) return keepText(r.resource.c_str());
    return nullptr;
}

const char* Unit_Set::Unit_Set_getRareName(int rarity)
{
    auto rare = record<RareTypeInfoReader>(int32_t(rarity));
    StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
    return rare && strings ? keepText(strings->GetStringInfo(int(rare->name))) : nullptr;
}

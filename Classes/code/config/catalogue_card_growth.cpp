// The catalogue group of the card growth readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/cards/calculation.h"
#include "config/cards/growth.h"

namespace Config {

// Card growth: attribute calculation, growth templates and traits.
std::vector<CatalogueEntry> cardGrowthReaders()
{
    return {
        KELM_CATALOGUE_READER(FeatureCalculateInfoReader, FeatureCalculateInfo),
        KELM_CATALOGUE_READER(AttributeGrowthRuleInfoReader, AttributeGrowthRuleInfo),
        KELM_CATALOGUE_READER(ConvertCalculateInfoReader, ConvertCalculateInfo),
        KELM_CATALOGUE_READER(AttributeConvertRuleInfoReader, AttributeConvertRuleInfo),
        KELM_CATALOGUE_READER(AttributeGrowthTemplateInfoReader, AttributeGrowthTemplateInfo),
        KELM_CATALOGUE_READER(SkillGrowthTemplateInfoReader, SkillGrowthTemplateInfo),
        KELM_CATALOGUE_READER(FacultyGrowthRuleInfoReader, FacultyGrowthRuleInfo),
        KELM_CATALOGUE_READER(UnitTraitGrowthRuleInfoReader, UnitTraitGrowthRuleInfo),
        KELM_CATALOGUE_READER(CapsuleTraitInfoReader, CapsuleTraitInfo),
        KELM_CATALOGUE_READER(CapsuleGrowthTagInfoReader, CapsuleGrowthTagInfo),
    };
}

} // namespace Config

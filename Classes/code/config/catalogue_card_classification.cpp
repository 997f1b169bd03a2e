// The catalogue group of the card class readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/cards/classification.h"

namespace Config {

// Card classes: traits, grades, races, attack and rarity types, guides.
std::vector<CatalogueEntry> cardClassificationReaders()
{
    return {
        KELM_CATALOGUE_READER(UnitTraitTypeInfoReader, UnitTraitTypeInfo),
        KELM_CATALOGUE_READER(GradeInfoReader, GradeInfo),
        KELM_CATALOGUE_READER(RaceInfoReader, RaceInfo),
        KELM_CATALOGUE_READER(AttackTypeReader, AttackType),
        KELM_CATALOGUE_READER(RareTypeInfoReader, RareType),
        KELM_CATALOGUE_READER(CapsuleGongLueReader, CapsuleGongLue),
    };
}

} // namespace Config

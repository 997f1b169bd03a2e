// The catalogue group of the card readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/cards/capsules.h"
#include "config/cards/formations.h"
#include "config/cards/stars.h"
#include "config/cards/training.h"

namespace Config {

// Cards: capsules, stars, training and formations.
std::vector<CatalogueEntry> cardReaders()
{
    // The sequence here doesn't set the creation order; ReaderOrder in catalogue.cpp does. Each
    // reader added here also needs its name there, spelled and cased exactly as in the class, as
    // with PhaseInfoReadeer or nakeSkillInfoReader, or the first use of the catalogue throws.
    // Listing a reader in a second group throws as well.
    return {
        KELM_CATALOGUE_READER(CapsuleFacultyTrainInfoReader, CapsuleFacultyTrainInfo),
        KELM_CATALOGUE_READER(PhaseInfoReadeer, PhaseInfo),
        KELM_CATALOGUE_READER(UnitAppearanceInfoReader, UnitAppearanceInfo),
        KELM_CATALOGUE_READER(nakeTalentInfoReader, nakeTalentInfo),
        KELM_CATALOGUE_READER(nakeSkillInfoReader, nakeSkillInfo),
        KELM_CATALOGUE_READER(CapsuleInfoReader, CapsuleInfo),
        KELM_CATALOGUE_READER(FacultyTrendGroupReader, FacultyTrendGroupInfo),
        KELM_CATALOGUE_READER(StarsUpgradeInfoReader, StarsUpgradeInfo),
        KELM_CATALOGUE_READER(FieldDeployIndexInfoReader, FieldDeployIndexInfo),
        KELM_CATALOGUE_READER(FormationTypeInfoReader, FormationTypeInfo),
        KELM_CATALOGUE_READER(FormationPositionInfoReader, FormationPositionInfo),
    };
}

} // namespace Config

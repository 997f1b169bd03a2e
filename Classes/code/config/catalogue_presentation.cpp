// The catalogue group of the presentation readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/loading.h"
#include "config/presentation.h"
#include "config/towns.h"

namespace Config {

// Scene layers, UI resources, effects and audio, town names and loading screens.
std::vector<CatalogueEntry> presentationReaders()
{
    return {
        KELM_CATALOGUE_READER(DefaultLayerInfoReader, defaultLayer),
        KELM_CATALOGUE_READER(UIStyleInfoReader, UIStyle),
        KELM_CATALOGUE_READER(UIColorInfoReader, UIColor),
        KELM_CATALOGUE_READER(UIFontInfoReader, UIFont),
        KELM_CATALOGUE_READER(UIListFrameInfoReader, UIListFrame),
        KELM_CATALOGUE_READER(ParticlesInfoReader, ParticlesInfo),
        KELM_CATALOGUE_READER(PictureFontInfoReader, PictureFontInfo),
        KELM_CATALOGUE_READER(MusicInfoReader, MusicInfo),
        KELM_CATALOGUE_READER(SoundEffectInfoReader, SoundEffectInfo),
        KELM_CATALOGUE_READER(TownInfoReader, TownInfo),
        KELM_CATALOGUE_READER(LoadingInfoReader, loadingInfo),
    };
}

} // namespace Config

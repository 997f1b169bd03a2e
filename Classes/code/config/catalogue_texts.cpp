// The catalogue group of the text readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/texts.h"

namespace Config {

// Strings, client texts, hints and masked words.
std::vector<CatalogueEntry> textReaders()
{
    return {
        KELM_CATALOGUE_READER(StringTableInfoReader, StringTableInfo),
        KELM_CATALOGUE_READER(ClientShowInfoReader, ClientShowInfo),
        KELM_CATALOGUE_READER(ClientHintInfoReader, ClientHintInfo),
        KELM_CATALOGUE_READER(MaskWordInfoReader, MaskWordInfo),
    };
}

} // namespace Config

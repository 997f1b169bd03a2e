// The catalogue group of the settings readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/global.h"
#include "config/login.h"

namespace Config {

// Game-wide settings, broadcasts, client settings and servers.
std::vector<CatalogueEntry> settingsReaders()
{
    return {
        KELM_CATALOGUE_READER(GlobalConfigInfoReader, GlobalConfigInfo),
        KELM_CATALOGUE_READER(SystemBroadcastInfoReader, SystemBroadcastInfo),
        KELM_CATALOGUE_READER(ConfigInfoReader, ConfigInfo),
        KELM_CATALOGUE_READER(ServerInfoReader, ServerInfo),
    };
}

} // namespace Config

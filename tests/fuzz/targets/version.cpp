// The patch server's version file, and the version walk it steers.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "shell/patch/VersionFile.h"

KELM_FUZZ_TARGET(version, data, size)
{
    kelmfuzz::quietLog();
    VersionFile file;
    if (!file.read(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    std::vector<std::string> steps;
    const std::string recorded = file.versionList.substr(0, file.versionList.find('|'));
    VersionFile::versionsBetween(file.versionList, recorded, file.gameVersion, steps);
    return 0;
}

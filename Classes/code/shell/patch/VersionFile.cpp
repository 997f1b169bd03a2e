// Reading the patch server's version file and listing the versions between two.
#include "shell/patch/VersionFile.h"

#include "framework/log/Log.h"
#include "framework/text/ConfigLoader.h"

namespace {

// Parses the version text into fields and works out which versions lead from a recorded one to a
// target. Lookups go through one helper that fails only for a missing required key and empties the
// field of any missing key. The list walk uses only its arguments, not the parsed fields.
bool take(const Tarvik::ConfigLoader::Map& map, const char* key, bool required, std::string& out) {
    auto it = map.find(key);
    if (it != map.end()) {
        out = it->second;
        Tarvik::Log::instance().logtrace_f("conf:%s=%s", key, out.c_str());
        return true;
    }
    out.clear();
    if (required) {
        Tarvik::Log::instance().logerror_f("conf:not find %s=<%s>\n", key, "PCSTR");
        return false;
    }
    Tarvik::Log::instance().loginfo_f("conf:%s=%s (<%s>defaulted)", key, "\"\"", "PCSTR");
    return true;
}

}  // namespace

bool VersionFile::read(const std::string& bytes) {
    Tarvik::ConfigLoader loader;
    if (!loader.load(bytes.data(), bytes.size())) return false;
    const auto& m = loader.m_map;
    bool ok = take(m, "KelmBinaryRelease", true, binaryRelease);
    // The lookup stands before the && so that each key is still stored and logged after an earlier
    // one failed.
    ok = take(m, "KelmGameVer", true, gameVersion) && ok;
    ok = take(m, "VerList", false, versionList) && ok;
    ok = take(m, "PatchUrl", false, patchUrl) && ok;
    ok = take(m, "DownPageUrl", false, downPageUrl) && ok;
    return ok;
}

bool VersionFile::versionsBetween(const std::string& listIn, const std::string& recorded,
                                  const std::string& target, std::vector<std::string>& out) {
    out.clear();
    const std::string list = listIn.substr(0, kMaxVersionList);
    // For the list 1,2,3,4 with 2 recorded and target 4, out becomes 3,4. With nothing recorded,
    // collecting starts at the first part.
    bool passed = recorded.empty();
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string part = list.substr(start, comma - start);
        start = comma + 1;
        if (part.empty()) continue;
        // Tested before the target, so equal recorded and target versions give false.
        if (part == recorded) {
            passed = true;
            continue;
        }
        if (passed) out.push_back(part);
        if (part == target) {
            if (passed) return true;
            break;
        }
    }
    out.clear();
    return false;
}

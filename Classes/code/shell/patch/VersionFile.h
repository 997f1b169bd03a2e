#pragma once
// The patch server's version file: key = value lines naming the binary
// release, the target version, the list of versions and the URLs.
#include <string>
#include <vector>

struct VersionFile {
    static constexpr size_t kMaxBytes = 512;
    static constexpr size_t kMaxVersionList = 5000;

    std::string binaryRelease;  // KelmBinaryRelease (required)
    std::string gameVersion;    // KelmGameVer (required)
    std::string versionList;    // VerList
    std::string patchUrl;       // PatchUrl
    std::string downPageUrl;    // DownPageUrl

    // False when the text does not parse or a required key is missing; every
    // key is logged as it is found or defaulted.
    bool read(const std::string& bytes);

    // The versions to fetch to go from recorded to target, in order; false
    // when the list does not lead there.
    static bool versionsBetween(const std::string& list, const std::string& recorded,
                                const std::string& target, std::vector<std::string>& out);
};

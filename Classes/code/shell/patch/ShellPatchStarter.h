#pragma once
// The gateway session's way to start the patch check before it connects:
// configures the patch downloader from the first login configuration entry
// and starts a run.
#include <string>

#include "framework/net/GatewayHost.h"

class ShellPatchStarter : public Tarvik::PatchStarter {
public:
    // Setting naming the version URL used when the login entry has none.
    static const char* const kDefaultVersionUrlSetting;  // "defaultVersionUrl"
    static const char* const kDefaultVersionUrl;         // "http://127.0.0.1/version"

    bool isPatchRunning() override;
    bool startPatchCheck() override;

    // The package URL used when the login entry has none: the version URL up
    // to and including its last "/", then "patch.zip".
    static std::string defaultPackageUrl(const std::string& versionUrl);
};

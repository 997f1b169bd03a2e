#pragma once
// The installer's view of the Java side, over the bridge calls.
#include "shell/LaunchHost.h"

class BridgeLaunchHost : public LaunchHost {
public:
    std::string getAppPackageName() override;
    std::string getAppExternalRootPath() override;
};

namespace kelmjni {
// Wires the shell's seams that go through the Java side (the launch host) and
// starts the library's modules. Called by JNI_OnLoad and by the desktop host.
void startLibrary();
}  // namespace kelmjni

#pragma once
// The installer's view of the Java side, over the bridge calls.
#include <string>

#include "shell/LaunchHost.h"

class BridgeLaunchHost : public LaunchHost {
public:
    std::string getAppPackageName() override;
    // The Java side's answer, a relative one taken under the base a desktop
    // start set; when it gives none (the method is missing or answers an
    // empty text), the fallback root a desktop start set.
    std::string getAppExternalRootPath() override;
};

namespace kelmjni {
// Wires the shell's seams that go through the Java side (the launch host) and
// starts the library's modules. Called by JNI_OnLoad and by the desktop host.
void startLibrary();
// The writable root used when the Java side names none ("": none, the
// installer's own default then holds).
void setExternalRootFallback(const std::string& root);
// The folder a relative root answer is taken under (a desktop start's working
// folder; "": the answer is used as given).
void setRelativeRootBase(const std::string& folder);
}  // namespace kelmjni

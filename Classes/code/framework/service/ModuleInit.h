#pragma once

#include "framework/service/Module.h"

namespace Tarvik {
class ModuleCatalogue;
}

// Runs its start hook before every other module's and stops after all of
// them: sets the protocol version and opens every log channel fully.
class ModuleInit : public Tarvik::Module<ModuleInit> {
public:
    ModuleInit();
    int start();
};

namespace Tarvik {
// Puts the protocol-version module, the init module and the run-time
// monitor into their catalogue slots.
void provideProtocolModules(ModuleCatalogue& catalogue);
} // namespace Tarvik

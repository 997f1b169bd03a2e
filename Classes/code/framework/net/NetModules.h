#pragma once
#include "framework/service/ModuleCatalogue.h"

namespace Tarvik {

// Puts the network modules into their catalogue slots: the gateway session
// (NetMessage) and the selector.
void provideNetModules(ModuleCatalogue& catalogue);

} // namespace Tarvik

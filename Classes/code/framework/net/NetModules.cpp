// The network modules' catalogue entries.
#include "framework/net/NetModules.h"

#include "framework/net/NetMessage.h"
#include "framework/net/Selector.h"

namespace Tarvik {

// Registers a slot, a name and a creation callback for each network module; the module is created
// when its callback runs.
void provideNetModules(ModuleCatalogue& catalogue) {
    catalogue.provide(ModuleSlot::NetMessage, "NetMessage", [] { Module<NetMessage>::create(); });
    catalogue.provide(ModuleSlot::Selector, "Tarvik::Selector", [] { Module<Selector>::create(); });
}

} // namespace Tarvik

// The installed user defaults the modules write to.
#include "modules/frame/UserDefaults.h"

namespace {
ModuleUserDefaults* g_defaults = nullptr;
}

void setModuleUserDefaults(ModuleUserDefaults* defaults) { g_defaults = defaults; }
ModuleUserDefaults* getModuleUserDefaults() { return g_defaults; }

// The init module's start hook, and the protocol modules' catalogue entries.
#include "framework/service/ModuleInit.h"

#include "framework/log/Log.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/service/ProtocolVersion.h"
#include "framework/util/RunTimeMonitor.h"

// Makes this module first to start and last to stop, and its start hook prepares version and
// logging for the others. The Module base has registered the hooks before this body runs, which is
// why setInitModule() can find and move them.
ModuleInit::ModuleInit()
{
    if (Tarvik::Service* service = Tarvik::Service::getInstance())
        service->setInitModule(this);
}

int ModuleInit::start()
{
    // Null when the version module was not created; the version is then left alone.
    if (Tarvik::ProtocolVersion* version = Tarvik::Module<Tarvik::ProtocolVersion>::m_instance)
        version->setVersion(Tarvik::PROTOCOL_VERSION);
    Tarvik::Log& log = Tarvik::Log::instance();
    // Covers channels 0, 1 and 2.
    for (uint8_t channel = 0; channel < 3; ++channel)
        log.setLogLevel(channel, Tarvik::ALL_LOG_LEVEL);
    return 0;
}

namespace Tarvik {

void provideProtocolModules(ModuleCatalogue& catalogue)
{
    catalogue.provide(ModuleSlot::ProtocolVersion, "Tarvik::ProtocolVersion",
                      [] { Module<ProtocolVersion>::create(); });
    catalogue.provide(ModuleSlot::ModuleInit, "ModuleInit", [] { Module<ModuleInit>::create(); });
    catalogue.provide(ModuleSlot::RunTimeMonitor, "Tarvik::RunTimeMonitor", [] { Module<RunTimeMonitor>::create(); });
}

} // namespace Tarvik

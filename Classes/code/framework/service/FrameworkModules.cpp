// The framework's own modules put into their catalogue slots: log, clock, signal, monitor,
// packet log, buffer writer, appender storage and configuration folder.
#include "framework/config/CommonConfig.h"
#include "framework/log/Log.h"
#include "framework/log/LogMonitorBank.h"
#include "framework/log/NetLog.h"
#include "framework/log/LoggerAppenderStorage.h"
#include "framework/log/shared/LoggerBufferWriter.h"
#include "framework/readerbank/ReaderBankModule.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/time/Clock.h"
#include "framework/time/Signal.h"

namespace Tarvik {

// Fills the catalogue with creators and makes no module itself: each lambda calls
// Module<T>::create() later, when createAll() reaches its slot. The slot decides when a module is
// made, so the order of the calls below has no effect while each entry has a slot of its own. A
// second call on the same catalogue adds nothing, because provide() ignores a name it already
// holds.
void provideFrameworkModules(ModuleCatalogue& catalogue)
{
    catalogue.provide(ModuleSlot::Log, "Tarvik::Log", [] { Module<Log>::create(); });
    catalogue.provide(ModuleSlot::Clock, "Tarvik::Clock", [] { Module<Clock>::create(); });
    catalogue.provide(ModuleSlot::Signal, "Tarvik::Signal", [] { Module<Signal>::create(); });
    catalogue.provide(ModuleSlot::LogMonitorBank, "Tarvik::LogMonitorBank", [] { Module<LogMonitorBank>::create(); });
    catalogue.provide(ModuleSlot::NetLog, "Tarvik::NetLog", [] { Module<NetLog>::create(); });
    catalogue.provide(ModuleSlot::LoggerBufferWriter, "Tarvik::LoggerBufferWriter",
                      [] { Module<LoggerBufferWriter>::create(); });
    catalogue.provide(ModuleSlot::LoggerAppenderStorage, "Tarvik::LoggerAppenderStorage",
                      [] { Module<LoggerAppenderStorage>::create(); });
    catalogue.provide(ModuleSlot::CommonConfig, "CommonConfig", [] { Module<CommonConfig>::create(); });
    // Its slot lies behind the eight above, so the reader bank module is created, and its hooks
    // registered, after theirs.
    provideReaderBankModule(catalogue);
}

} // namespace Tarvik

#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Tarvik {

// The creation order of the modules, kept as one explicit list instead of relying on
// the order in which translation units are initialised. Creating a module registers it
// with the Service, so this order is also the order of every hook list; in particular
// each frame's run hooks go NetMessage, Clock, QuiraService, Signal, Selector.
#define TARVIK_MODULE_SLOTS(X) \
    X(EarlyReaders)            \
    X(NetMessage)              \
    X(Log)                     \
    X(Readers)                 \
    X(Clock)                   \
    X(QuiraService)            \
    X(QuiraScriptManager)      \
    X(ProtocolVersion)         \
    X(ModuleInit)              \
    X(RunTimeMonitor)          \
    X(Signal)                  \
    X(LogMonitorBank)          \
    X(NetLog)                  \
    X(Selector)                \
    X(LoggerBufferWriter)      \
    X(LoggerAppenderStorage)   \
    X(CommonConfig)            \
    X(ReaderBank)              \
    X(Late)

enum class ModuleSlot {
#define TARVIK_SLOT_ENUM(name) name,
    TARVIK_MODULE_SLOTS(TARVIK_SLOT_ENUM)
#undef TARVIK_SLOT_ENUM
    Count
};

const char* moduleSlotName(ModuleSlot slot);

// Each layer provides the creators of its modules into their slots at start-up; then
// createAll() makes them, slot by slot, and within a slot in the order provided.
class ModuleCatalogue {
public:
    typedef std::function<void()> Creator;

    struct Entry {
        ModuleSlot slot;
        std::string name;
        Creator create;
    };

    // The process-wide catalogue.
    static ModuleCatalogue& instance();

    void provide(ModuleSlot slot, const std::string& name, Creator create);
    // Calls every creator not yet called, in catalogue order.
    void createAll();
    // Names in creation order.
    std::vector<std::string> order() const;
    bool contains(const std::string& name) const;

private:
    std::vector<Entry> m_slots[static_cast<int>(ModuleSlot::Count)];
    std::vector<bool> m_done[static_cast<int>(ModuleSlot::Count)];
};

// Puts the framework's own modules of this folder set (log, clock, signal watcher,
// log monitor bank, packet log, appender storage, configuration folder, reader bank)
// into their slots.
void provideFrameworkModules(ModuleCatalogue& catalogue);

} // namespace Tarvik

// The module catalogue: the slot names, what each slot creates, and creating them all in
// slot order.
#include "framework/service/ModuleCatalogue.h"

namespace Tarvik {

// Keeps one list of creators per slot, with a parallel list of done flags, so walking the slots by
// enum value gives the creation order whatever the order of the provide() calls. Layers provide
// first, then createAll() runs what is still pending.
const char* moduleSlotName(ModuleSlot slot)
{
    // Expanded from the same macro as the enum, so index and enumerator cannot drift apart.
    static const char* const names[] = {
#define TARVIK_SLOT_NAME(name) #name,
        TARVIK_MODULE_SLOTS(TARVIK_SLOT_NAME)
#undef TARVIK_SLOT_NAME
    };
    int i = static_cast<int>(slot);
    return (i >= 0 && i < static_cast<int>(ModuleSlot::Count)) ? names[i] : "";
}

ModuleCatalogue& ModuleCatalogue::instance()
{
    static ModuleCatalogue catalogue;
    return catalogue;
}

void ModuleCatalogue::provide(ModuleSlot slot, const std::string& name, Creator create)
{
    int i = static_cast<int>(slot);
    // Names are unique across all slots: the first provider wins and a repeat is dropped silently.
    if (i < 0 || i >= static_cast<int>(ModuleSlot::Count) || contains(name))
        return;
    m_slots[i].push_back({slot, name, std::move(create)});
    m_done[i].push_back(false);
}

void ModuleCatalogue::createAll()
{
    for (int i = 0; i < static_cast<int>(ModuleSlot::Count); ++i) {
        for (size_t k = 0; k < m_slots[i].size(); ++k) {
            if (m_done[i][k])
                continue;
            // Marked before the call, so a nested createAll() does not run this creator again.
            m_done[i][k] = true;
            if (m_slots[i][k].create)
                m_slots[i][k].create();
        }
    }
}

std::vector<std::string> ModuleCatalogue::order() const
{
    std::vector<std::string> names;
    for (const auto& slot : m_slots)
        for (const Entry& e : slot)
            names.push_back(e.name);
    return names;
}

bool ModuleCatalogue::contains(const std::string& name) const
{
    for (const auto& slot : m_slots)
        for (const Entry& e : slot)
            if (e.name == name)
                return true;
    return false;
}

} // namespace Tarvik

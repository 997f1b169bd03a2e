// The protocol cooldown slots and the name-keyed registry value set.
#include "modules/frame/ProtoCooldowns.h"

#include "framework/time/Clock.h"

// Stamps cooldown records in a fixed array, each created on first use, and separately keeps
// registry values in a set ordered by name. Set lookups go through fakeAsData, whose result
// carries only a name, which is enough because the ordering ignores the value. Both lookups hand
// out pointers to the stored records, or null, and a later update shows through them.
bool ProtoCooldownManager::updateProtoCD(uint8_t slot, int64_t length)
{
    if (slot >= kSlots)
        return false;
    std::unique_ptr<Record>& record = m_slots[slot];
    if (!record)
        record.reset(new Record());
    record->slot = slot;
    record->length = length;
    record->lastUpdateMs = Tarvik::Clock::instance().getCurrentMS();
    return true;
}

const ProtoCooldownManager::Record* ProtoCooldownManager::getProtoCDData(uint8_t slot) const
{
    return slot < kSlots ? m_slots[slot].get() : nullptr;
}

// The pointer stays valid until that record is erased or the set is destroyed; inserting other
// names does not move it.
const Proto::RegistryData* RegistryDataSet::findData(const std::string& name) const
{
    auto it = m_records.find(fakeAsData(name));
    return it == m_records.end() ? nullptr : &*it;
}

void RegistryDataSet::replaceData(const Proto::RegistryData& record)
{
    auto it = m_records.find(record);
    if (it == m_records.end()) {
        m_records.insert(record);
        return;
    }
    // The value is not part of the order, so it may change in place.
    const_cast<Proto::RegistryData&>(*it).value = record.value;
}

bool RegistryDataSet::eraseData(const std::string& name) { return m_records.erase(fakeAsData(name)) > 0; }

Proto::RegistryData RegistryDataSet::fakeAsData(const std::string& name)
{
    Proto::RegistryData key;
    key.name = name;
    return key;
}

#pragma once
// Two protocol-side containers the game's servers share with the client
// (the client itself leaves them idle): per-slot protocol cooldowns, and a
// name-keyed set of opaque registry values.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "framework/stream/TinyBinary.h"

namespace Proto {

// A named value; the name orders the set.
struct RegistryData {
    std::string name;
    Tarvik::TinyBinary value;
};

} // namespace Proto

class ProtoCooldownManager {
public:
    static constexpr int kSlots = 255;  // slots 0 to 254

    struct Record {
        uint8_t slot = 0;
        int64_t lastUpdateMs = 0;  // the clock's current milliseconds when set
        int64_t length = 0;
    };

    virtual ~ProtoCooldownManager() = default;

    // Creates the slot's record when empty, then stores the index, the length
    // and the current milliseconds. Slot 255 lies outside the manager: refused.
    bool updateProtoCD(uint8_t slot, int64_t length);
    const Record* getProtoCDData(uint8_t slot) const;
    // No cooldown applies.
    int checkProtoCD(uint16_t, uint16_t) const { return 0; }
    void clear() {}

private:
    std::unique_ptr<Record> m_slots[kSlots];
};

class RegistryDataSet {
public:
    const Proto::RegistryData* findData(const std::string& name) const;
    // Inserts a copy; a record of that name gets the given value instead.
    void replaceData(const Proto::RegistryData& record);
    bool eraseData(const std::string& name);
    // A bare name as a search key.
    static Proto::RegistryData fakeAsData(const std::string& name);
    size_t size() const { return m_records.size(); }

private:
    struct ByName {
        bool operator()(const Proto::RegistryData& a, const Proto::RegistryData& b) const { return a.name < b.name; }
    };
    std::set<Proto::RegistryData, ByName> m_records;
};

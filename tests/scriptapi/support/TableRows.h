#pragma once
// Tables for script API tests: rows written by the table writer and loaded
// through the registered reader's own load.
#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
#include "config/economy.h"
#include "config/items.h"
#include "framework/service/Module.h"

template <class R, class T> void loadRows(const std::vector<T>& rows)
{
    R* reader = Tarvik::Module<R>::create();
    std::string bytes = Config::Codec::writeTable(rows);
    reader->clearData();
    reader->load(bytes.data(), bytes.size(), R::FileName);
}

// Leaves the reader loaded and empty for the next test.
template <class R> void emptyTable() { loadRows<R>(std::vector<typename R::Record>{}); }

// An award item of that kind: a fund, craft or cooldown id, or a kind's plain value.
inline Config::AwardItem awardRow(uint8_t kind, uint32_t id, uint32_t count = 1)
{
    Config::AwardItem a;
    a.key.kind = kind;
    switch (kind) {
    case Config::AWARD_FUND: a.key.body.fund = uint16_t(id); break;
    case Config::AWARD_CRAFT: a.key.body.craft = uint16_t(id); break;
    case Config::AWARD_COOLDOWN: a.key.body.cooldown = id; break;
    default: a.key.body.value = id; break;
    }
    a.count = count;
    return a;
}

inline Config::CraftInfo craftRow(uint32_t id, uint32_t buildingType, uint32_t nameText = 0)
{
    Config::CraftInfo c;
    c.id = id;
    c.name = nameText;
    c.buildingType = buildingType;
    return c;
}

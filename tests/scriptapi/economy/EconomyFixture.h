/*
 * Sets up player state and table rows in C++ so that tests can check what economy functions return
 * to Lua. A test writes its rows with write() or writeTexts(), changes the player through helpers
 * that inject gateway messages, and then evaluates expressions in the ui or city space. SetUp puts
 * the table folder, the recording seams and the services in place before it creates the spaces,
 * and TearDown releases them in the opposite order. The helpers assert inside void functions, so a
 * refused message fails the test but does not stop it.
 */
#pragma once
// Real Lua spaces over the real property, production and card modules: tables written
// by the table writer, the modules fed through their gateway handlers, a recording
// sender, and (on demand) a formula space with the exchange and speed-up rules.
#include "../support/ApiTest.h"

#include <fstream>
#include <list>
#include <memory>

#include "config/economy.h"
#include "config/groups.h"
#include "config/production.h"
#include "config/shops.h"
#include "config/texts.h"
#include "modules/frame/ProtoIds.h"
#include "modules/produce/Produce_Set.h"
#include "modules/property/PlayerServices.h"
#include "modules/property/Property_Set.h"
#include "modules/support/ModuleFixture.h"
#include "modules/support/ModuleTables.h"
#include "script/controller/CLuaController.h"
#include "script/formula/FormulaBridge.h"
#include "scriptapi/economy/QuiraEconomyFunctions.h"

namespace econtest {

using modtest::Bytes;
using modtest::Wire;
using modtest::inject;

// The meaning of the slots depends on kind, and unused ones stay 0. demand(1, 9, 5, 99), for one,
// asks for craft 9 at level 5.
inline Config::DemandItem demand(uint32_t kind, uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0)
{
    Config::DemandItem item;
    item.kind = kind;
    item.slot1 = a;
    item.slot2 = b;
    item.slot3 = c;
    item.slot4 = d;
    return item;
}

// kind and key together say what is paid; amount is signed and is passed on unchecked.
inline Config::ConsumeItem cost(uint32_t kind, uint32_t key, int32_t amount)
{
    Config::ConsumeItem c;
    c.key.kind = kind;
    c.key.key = key;
    c.amount = amount;
    return c;
}

// The lists hold ids of rows in other tables, not the rows themselves, so those have to be written
// too. rule(202, {}, 10, {202}, {}, {202}) occupies nothing, takes 10, needs demand group 202,
// costs nothing and awards table 202.
inline Config::ProduceRuleInfo rule(uint32_t id, std::vector<uint32_t> occupy, uint32_t duration,
                                    std::vector<uint32_t> demands = {}, std::vector<uint32_t> costs = {},
                                    std::vector<uint32_t> awards = {}, std::vector<uint32_t> cooldowns = {})
{
    Config::ProduceRuleInfo r;
    r.id = id;
    r.occupyTypes = std::move(occupy);
    r.duration = duration;
    r.demandGroups = std::move(demands);
    r.consumeGroups = std::move(costs);
    r.awardTables = std::move(awards);
    r.cooldowns = std::move(cooldowns);
    return r;
}

class EconomyTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        tables.reset(new modtest::TableFolder());
        seams.reset(new modtest::RecordingFixture());
        // The config code gets the address of a member, so TearDown must clear it before this
        // fixture is destroyed.
        Config::setServices(&services);
        ui = space(QUIRA_SPACETYPE(0), "MainUI", 1);
        city = space(QUIRA_SPACETYPE(6), "City", 11);
    }
    void TearDown() override
    {
        // Services go first, so that nothing reaches them while the modules are torn down; then
        // the seams, then the tables, in reverse of SetUp.
        Config::setServices(nullptr);
        seams.reset();
        tables.reset();
        ApiTest::TearDown();
    }

    // The formula space (controller id 13): exchange price amount * count + rule,
    // speed-up value left * 10 + kind.
    void formulaSpace()
    {
        // A test that needs formulas calls this itself. Rule 2, count 3 and amount 5 return 5 and
        // 5 * 3 + 2 = 17; kind 2 with 60 left returns 1 and 602. The exchange arguments are also
        // kept in the global __exchange, where a test can read them.
        std::string path = m_dir + "/formula.lua";
        std::ofstream(path) << "function main() end\n"
                               "function __fund_exchange_execute(rule, count, amount, a, b)\n"
                               "  __exchange = {rule, count, amount, a, b}\n"
                               "  return amount, amount * count + rule\n"
                               "end\n"
                               "function __time_accelerate_execute(kind, left, default) return 1, left * 10 + kind end\n";
        formula = QuiraSpaceBank::getInstance()->createSpace("formula", path.c_str(), 7, nullptr, false);
        CLuaController::Register(formula, 13, "formula", "");
    }

    template <class T> void write(const std::string& name, const std::vector<T>& rows) { tables->write(name, rows); }

    int now() { return Login_Set::getInstance()->Login_Set_getCurTime(); }
    void fund(uint16_t type, int32_t value)
    {
        // A negative value travels as the same 32 bits, so -1 goes out as 0xFFFFFFFF. The time
        // stamp comes from the login module's clock, not the system's.
        ASSERT_TRUE(inject(401, Wire().u8(1).u16(type).u32(uint32_t(value)).u32(uint32_t(now()))));
    }
    void craftLevel(uint16_t craft, int16_t level, int32_t exp = 0)
    {
        ASSERT_TRUE(inject(314, Wire().u8(1).u16(craft).u16(uint16_t(level)).u32(uint32_t(exp)).u32(0)));
    }
    void cooldown(uint32_t id, int secondsLeft)
    {
        // The message carries the moment of the end, not the time left, so a negative secondsLeft
        // gives a cooldown that is already over.
        ASSERT_TRUE(inject(508, Wire().u8(1).u32(id).u32(uint32_t(now() + secondsLeft))));
    }
    std::vector<uint16_t> sentIds() const { return seams->net.ids(); }
    // Returns the live list, so a test can clear it between steps.
    std::vector<modtest::Sent>& sent() { return seams->net.sent; }

    // Lua's text of a list of resource records: "{type,key1,key2,value}..." in order.
    std::string records(QuiraSpace* s, const std::string& expr)
    {
        // expr is passed as an argument to a function called on the spot, so it is evaluated once.
        // ipairs stops at the first gap, and an empty list gives empty text.
        return eval(s, "(function(l) local t = {} for _, r in ipairs(l) do "
                       "t[#t + 1] = '{' .. r.type .. ',' .. r.key1 .. ',' .. r.key2 .. ',' .. r.value .. '}' end "
                       "return table.concat(t) end)(" + expr + ")");
    }
    std::string ints(QuiraSpace* s, const std::string& expr)
    {
        return eval(s, "table.concat(" + expr + ", ',')");
    }

    // A derived fixture may put its own folder here after SetUp, as the card commodity test does;
    // it empties the pointer first so that two folders don't exist at once.
    std::unique_ptr<modtest::TableFolder> tables;
    std::unique_ptr<modtest::RecordingFixture> seams;
    PlayerServices services;
    QuiraSpace* ui = nullptr;
    QuiraSpace* city = nullptr;
    // Stays null until formulaSpace() is called.
    QuiraSpace* formula = nullptr;
};

} // namespace econtest

namespace econtest {

// Client texts "format_day" ... "format_second" ("<n>d" ... "<n>s") and the named
// client texts given, each over a string-table text of its own.
inline void writeTexts(modtest::TableFolder& tables, std::vector<Config::StringTableInfo> strings,
                       std::vector<std::pair<std::string, uint32_t>> shows = {})
{
    // #$1 is where the number goes, so 5 with format_day reads "5d".
    const char* units[4][2] = {{"format_day", "#$1d"}, {"format_hour", "#$1h"}, {"format_minute", "#$1m"},
                               {"format_second", "#$1s"}};
    // The units take string ids 9000 to 9003, so a caller's own strings must keep clear of these.
    for (int i = 0; i < 4; ++i) {
        strings.push_back({uint32_t(9000 + i), {ClientString(units[i][1])}});
        shows.emplace_back(units[i][0], 9000 + i);
    }
    std::vector<Config::ClientShowInfo> rows;
    // Row ids count from 1, the caller's names first and the four units after them. With no names
    // given, format_day is row 1 and points to string 9000. The string ids are not checked here.
    for (const auto& s : shows)
        rows.push_back({uint32_t(rows.size() + 1), ClientString(s.first.c_str()), s.second});
    tables.write<Config::StringTableInfo>("StringTableInfo.dat", strings);
    tables.write<Config::ClientShowInfo>("ClientShowInfo.dat", rows);
}

} // namespace econtest

/*
 * Tests the event catalogue: its type numbers and names, the Lua functions that register events
 * for each space type, and the filters that decide which message fires a trigger. The tests load
 * small scripts whose triggers note their own name, send messages to the space and compare the
 * notes, which are emptied when read. Others ask the registry, the name lookups and the C++ calls
 * that create events and triggers directly. Changing the catalogue or a type's function list means
 * changing the counts and number ranges here too.
 */
#include "ScriptLuaHelpers.h"

#include <set>

// Every class of the catalogue exists under its generated name (a compile-time check).
static_assert(UIObjectMouseEventMsg::TYPE == 1000, "odd name kept");
static_assert(std::is_base_of<QuiraEvent, UIObjectMouseEventEvent>::value, "event class");
static_assert(EVUpdateClientCustomDataResultMsg::TYPE == 1015, "capital V kept");
static_assert(EvApplyLiginNoticeResultMsg::TYPE == 1124, "last type");
static_assert(EvGlobelParamInitMsg::TYPE == 1112, "spelling kept");
static_assert(std::is_base_of<QuiraEvent, EvHomePageCardPosEvent>::value, "1010 has an event class");

TEST_F(ScriptTest, EveryFilterKindFiresOnlyOnItsValues)
{
    // The dead trigger is bound to two event types that no message below raises, so registering
    // them must work without adding a note. The event eoff is switched off within main, right
    // after it is registered.
    QuiraSpace* s = space(withLog(trig("i") + trig("i2") + trig("bf") + trig("bt") + trig("l1") + trig("l3") +
                                  trig("n") + trig("off") + trig("dead") + R"(
function main()
  TriggerRegisterEvUICustomMessageEvent("i", "ei", 5)
  TriggerRegisterEvUICustomMessageEvent("i2", "ei2", -7)
  TriggerRegisterEVUpdateClientCustomDataResultEvent("bf", "ebf", false)
  TriggerRegisterEVUpdateClientCustomDataResultEvent("bt", "ebt", true)
  TriggerRegisterEvExternSignalEvent("l1", "el1", 1)
  TriggerRegisterEvExternSignalEvent("l3", "el3", 3)
  TriggerRegisterEvLoadingBeginEvent("n", "en")
  TriggerRegisterEvLoadingBeginEvent("off", "eoff")
  QuiraSetEventOnOff("eoff", false)
  TriggerRegisterEvHomePageCardPosEvent("dead", "d1")
  TriggerRegisterEvHomePageCardPosLostEvent("dead", "d2")
end)"));
    ASSERT_NE(s, nullptr);
    struct Case {
        QuiraMessage* msg;
        const char* expect;
    };
    // The value 7 matches neither 5 nor -7, so nothing fires. With -7 the sign must survive the
    // way through Lua.
    EvUICustomMessageMsg i5(5), i7(7), im7(-7);
    // A filter of false has to fire on false. It is a value to compare with, not a switch that
    // turns the filter off.
    EVUpdateClientCustomDataResultMsg ok(true), failed(false);
    // The filters are 1 and 3, and the values sent are 1 and 2. Both values share a bit with 3,
    // yet l3 stays silent, so the filter compares for equality and is no bit mask.
    EvExternSignalMsg exitRequest(1), menuKey(2);
    EvLoadingBeginMsg begin;
    Case cases[] = {{&i5, "i"},     {&i7, ""},         {&im7, "i2"},     {&ok, "bt"},      {&failed, "bf"},
                    {&exitRequest, "l1"}, {&menuKey, ""}, {&begin, "n"}};
    // Reading the notes clears them, so each message is judged alone, and a trigger that fired
    // wrongly shows up at the message that caused it.
    for (const Case& c : cases) {
        s->onMessage(c.msg);
        EXPECT_EQ(seen(s), c.expect) << c.msg->getType();
    }
}

TEST_F(ScriptTest, ThreeValueAndIntBoolFilters)
{
    QuiraSpace* s = space(withLog(trig("abc") + R"(
function main()
  TriggerRegisterEvTemplateProcessCompetitionActionEvent("abc", "e", 1, 2, 3)
end)"),
                          2, "battle");
    ASSERT_NE(s, nullptr);
    // Both messages hold the numbers 1, 2 and 3. Only the order differs, so the filter must
    // compare position by position.
    EvTemplateProcessCompetitionActionMsg match(1, 2, 3), swapped(1, 3, 2);
    s->onMessage(&swapped);
    EXPECT_EQ(seen(s), "");
    s->onMessage(&match);
    EXPECT_EQ(seen(s), "abc");

    QuiraSpace* city = space(withLog(trig("sel") + R"(
function main() TriggerRegisterEvSelectBuildingEvent("sel", "e", 4, true) end)"),
                             6, "city");
    ASSERT_NE(city, nullptr);
    QuiraEvent* e = city->getTriggerBank()->getEvent(QuiraFixedName("e"));
    ASSERT_NE(e, nullptr); // accepted; nothing raises this type
    // The message is built straight from the type number and given to the event's preValidate,
    // which tests the filter without a delivery. The two messages differ in the bool alone, so the
    // int matching is not enough.
    QuiraIntBoolMsg<1096> yes(4, true), no(4, false);
    EXPECT_TRUE(e->preValidate(&yes));
    EXPECT_FALSE(e->preValidate(&no));
}

// Counts the global functions of each space type, split into registration functions and the rest.
// A function listed for several types counts once for each of them.
TEST_F(ScriptTest, RegistrationTablePerSpaceType)
{
    const QuiraFunctionRegistry& reg = QuiraFunctionRegistry::instance();
    std::map<int, int> registerCounts, runtimeCounts;
    int total = 0;
    for (int type = 0; type <= 8; ++type) {
        const QuiraFunctionRegistry::Entry* e = reg.find(static_cast<QUIRA_SPACETYPE>(type));
        // A type without an entry is skipped. Type 7 is such a type, as checked below.
        if (e == nullptr)
            continue;
        for (auto& f : e->globals) {
            ++total;
            // The prefix "TriggerRegister" is 15 characters long, which is where the 15 comes
            // from.
            if (std::string(f.first).compare(0, 15, "TriggerRegister") == 0)
                ++registerCounts[type];
            else
                ++runtimeCounts[type];
        }
    }
    EXPECT_EQ(total, 272);
    EXPECT_EQ(reg.find(7), nullptr);
    // The registration counts add up to 152. Eight types with 15 other functions each add 120,
    // which gives the total of 272. A new function has to be added to both figures.
    std::map<int, int> expected = {{0, 50}, {1, 19}, {2, 15}, {3, 7}, {4, 6}, {5, 15}, {6, 17}, {8, 23}};
    EXPECT_EQ(registerCounts, expected);
    for (int type : {0, 1, 2, 3, 4, 5, 6, 8})
        EXPECT_EQ(runtimeCounts[type], 15) << type;
    // Shared rows reach every listed type.
    std::set<std::string> type5;
    for (auto& f : reg.find(5)->globals)
        type5.insert(f.first);
    EXPECT_TRUE(type5.count("TriggerRegisterEvRolePropertryUpdateEvent"));
    EXPECT_FALSE(type5.count("TriggerRegisterEvGlobelParamInitEvent"));
    EXPECT_TRUE(type5.count("TriggerRegisterUIObjectMouseEventEvent") == 0);
}

TEST_F(ScriptTest, CatalogueLookups)
{
    // 999 and 1125 lie just outside the range 1000 to 1124, so they have no name.
    EXPECT_EQ(ENS_QuiraEvent::getQuiraEventNameFromEnum(999), nullptr);
    EXPECT_EQ(ENS_QuiraEvent::getQuiraEventNameFromEnum(1125), nullptr);
    EXPECT_STREQ(ENS_QuiraEvent::getQuiraEventNameFromEnum(1000), "UIObjectMouseEvent");
    EXPECT_STREQ(ENS_QuiraEvent::getQuiraEventNameFromEnum(1124), "EvApplyLiginNoticeResult");
    uint16_t type = 0;
    EXPECT_TRUE(ENS_QuiraEvent::getQuiraEventEnumFromName("EvFundUpdate", type));
    EXPECT_EQ(type, 1094);
    // The lookup takes the bare name. The same name with "Event" added, as the registration
    // functions have it, is not found.
    EXPECT_FALSE(ENS_QuiraEvent::getQuiraEventEnumFromName("EvFundUpdateEvent", type));
    EXPECT_FALSE(ENS_QuiraEvent::getQuiraEventEnumFromName(nullptr, type));
    for (uint16_t t = 1000; t <= 1124; ++t) {
        // Set to 0 for each type, so a lookup that reports success without writing the number
        // cannot pass on the previous value.
        uint16_t back = 0;
        ASSERT_TRUE(ENS_QuiraEvent::getQuiraEventEnumFromName(ENS_QuiraEvent::getQuiraEventNameFromEnum(t), back));
        EXPECT_EQ(back, t);
    }
}

TEST_F(ScriptTest, RegistrationRefusalsAndArgumentErrors)
{
    // The trigger given as the number 12 is looked up under the name "12". Its functions go
    // through _G because a Lua identifier cannot begin with a digit. The errors checked below
    // quote line numbers of this script, so adding or removing a line here shifts them.
    QuiraSpace* s = space(withLog(trig("t") + R"(
_G["12_Conditions"] = function() return true end
_G["12_Actions"] = function() note("12") end
function main()
  TriggerRegisterEvFundUpdateEvent("t", "e", 1)
  TriggerRegisterEvFundUpdateEvent("t", "e", 2)
  TriggerRegisterEvFundUpdateEvent(12, "num", 3)
  TriggerRegisterEvFundUpdateEvent("t", "", 4)
end
function bad() TriggerRegisterEvFundUpdateEvent({}, "x", 1) end
function badThird()
  TriggerRegisterEvFundUpdateEvent("t", "y", true)
end)"),
                      6, "city");
    ASSERT_NE(s, nullptr);
    QuiraTriggerBank* bank = s->getTriggerBank();
    std::vector<QuiraEvent*> events;
    bank->listEvents(events);
    ASSERT_EQ(events.size(), 2u); // the duplicate and the empty name were refused
    // Value 1 fires t and value 3 fires the trigger 12. Value 2 fires nothing, because its
    // registration reused the event name "e" and was refused.
    EvFundUpdateMsg one(1), two(2), three(3);
    s->onMessage(&one);
    s->onMessage(&two);
    s->onMessage(&three);
    EXPECT_EQ(seen(s), "t,12");

    errors.clear();
    EXPECT_EQ(s->runFunction("bad", 0, nullptr), 2);
    EXPECT_TRUE(hasError("[TriggerRegisterEvFundUpdateEvent] arg1 is not a string.(line 14 of "));
    EXPECT_EQ(s->runFunction("badThird", 0, nullptr), 2);
    EXPECT_TRUE(hasError("[TriggerRegisterEvFundUpdateEvent] arg3 is not a number.(line 16 of "));
    events.clear();
    bank->listEvents(events);
    // The two calls that failed on their arguments must not leave a half-made event behind.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(bank->getTrigger(QuiraFixedName("x")), nullptr);

    // An existing trigger that was switched off stays off when it gets a new event.
    s->runBuf("QuiraSetTriggerOnOff('t', false) TriggerRegisterEvFundUpdateEvent('t', 'z', 9) "
              "TriggerRegisterEvFundUpdateEvent('fresh', 'f', 9)");
    EXPECT_FALSE(bank->getTrigger(QuiraFixedName("t"))->getOnOff());
    // No trigger had this name before, so the registration made it, and a new trigger starts
    // switched on.
    EXPECT_TRUE(bank->getTrigger(QuiraFixedName("fresh"))->getOnOff());
}

TEST_F(ScriptTest, CreateEventComposesARegistrationCall)
{
    QuiraSpace* s = space(withLog("function main() end"), 6, "city");
    ASSERT_NE(s, nullptr);
    // The arguments are given as text, as they would stand in a script, and the "3" arrives as the
    // number 3 in the event's filter. The type is checked before the cast below relies on it.
    QuiraEvent* e = ENS_QuiraEvent::createEvent(s, 1094, "e", {"3"}, "t");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getType(), 1094);
    EXPECT_EQ(static_cast<EvFundUpdateEvent*>(e)->m_value, 3);
    // No Lua debug hook may stay set on the space once the call is done.
    EXPECT_EQ(s->getHook(), nullptr);
    EXPECT_EQ(ENS_QuiraEvent::createEvent(s, 1094, "e", {"3"}, "t"), nullptr); // name taken
    EXPECT_EQ(ENS_QuiraEvent::createEvent(s, 1125, "e2", {"3"}, "t"), nullptr);
    EXPECT_EQ(ENS_QuiraEvent::createEvent(s, 1094, "e3", {"os.exit()"}, "t"), nullptr); // literals only
    // Quotes in names stay inside the string.
    QuiraEvent* q = ENS_QuiraEvent::createEvent(s, 1094, "a\") os.exit(\"", {"-4"}, "t");
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q->getName().c_str(), "a\") os.exit(\"");

    // A trigger made from C++ alone gets both of its functions: a condition that returns true and
    // an action that runs without error.
    QuiraTrigger* t = ENS_QuiraEvent::createTrigger(s, "made");
    ASSERT_NE(t, nullptr);
    // Starts as false, so the true checked below must have come from the condition.
    bool held = false;
    EXPECT_EQ(s->runFunction("made_Conditions", 0, nullptr, &held), 0);
    EXPECT_TRUE(held);
    EXPECT_EQ(s->runFunction("made_Actions", 0, nullptr), 0);
}

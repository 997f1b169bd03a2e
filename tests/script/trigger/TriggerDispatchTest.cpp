/*
 * Checks how a space turns a message into trigger runs: the matching events are collected, and for
 * each one the trigger's condition and then its actions are called as Lua globals. Scripts
 * register the triggers in main, tests deliver messages with onMessage, and the log read through
 * seen shows which actions ran and in what order. seen also empties the log, so an expectation
 * covers only the messages since the last one. Four natives in the library "test" let an action
 * reach back into its own space while a dispatch is under way.
 */
#include "ScriptLuaHelpers.h"

namespace {

// Test natives: raise a custom UI message into the calling space; name the running trigger.
int testRaise(lua_State* L)
{
    EvUICustomMessageMsg msg(static_cast<int32_t>(lua_tonumber(L, 1)));
    // The dispatch runs to its end inside this call, so the message can live on the stack even
    // when a running action raises it.
    GetQuiraSpace(L)->onMessage(&msg);
    return 0;
}
int testCurrent(lua_State* L)
{
    QuiraTrigger* t = GetQuiraSpace(L)->getCurrentTrigger();
    lua_pushstring(L, t ? t->getName().c_str() : "none");
    return 1;
}
// Fills the context of the running delivery with one number and one string, for the getContext
// functions to read back.
int testSetContext(lua_State* L)
{
    GetQuiraSpace(L)->setNumber("n", 42);
    GetQuiraSpace(L)->setString("s", "str");
    return 0;
}

int testDeleteTrigger(lua_State* L)
{
    QuiraTriggerBank* bank = GetQuiraSpace(L)->getTriggerBank();
    // A name without a trigger is passed over, so an action may ask for the same deletion twice.
    if (QuiraTrigger* t = bank->getTrigger(QuiraFixedName(lua_tostring(L, 1))))
        bank->deleteTrigger(t->getHandle());
    return 0;
}

class TriggerTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The registry outlives the fixture, which is built anew for each test, so the natives are
        // added just once per process. They must be there before a test creates its space.
        static bool registered = false;
        if (!registered) {
            QuiraFunctionRegistry::instance().add(0, "test", "raise", &testRaise);
            QuiraFunctionRegistry::instance().add(0, "test", "current", &testCurrent);
            QuiraFunctionRegistry::instance().add(0, "test", "setctx", &testSetContext);
            QuiraFunctionRegistry::instance().add(0, "test", "deltrigger", &testDeleteTrigger);
            registered = true;
        }
    }
};

} // namespace

TEST_F(TriggerTest, LabelledEventsInLabelOrderThenPlainOnes)
{
    QuiraSpace* s = space(withLog(trig("a") + trig("b") + trig("c") + trig("p") + R"(
function main()
  TriggerRegisterEvExternSignalEvent("a", "e1", 3)
  TriggerRegisterEvExternSignalEvent("b", "e2", 1)
  TriggerRegisterEvExternSignalEvent("c", "e3", 3)
end)"));
    ASSERT_NE(s, nullptr);
    // A plain (unlabelled) subscription to the same type, added natively.
    QuiraTriggerBank* bank = s->getTriggerBank();
    QuiraTrigger* p = bank->getTrigger(QuiraFixedName("p"));
    // trig only defines the Lua functions; a trigger object comes into being when an event is
    // registered for it, and main registers none for p.
    ASSERT_EQ(p, nullptr);
    p = getOrCreateTrigger(s, "p");
    QuiraEvent* plain = new QuiraEvent(1002);
    ASSERT_TRUE(l_trigger_register_ev_helper(s, "plain", plain, p->getHandle()));

    // Label 3 reaches a and c in the order they were registered; the plain event takes any label
    // but comes after the labelled ones.
    EvExternSignalMsg three(3);
    s->onMessage(&three);
    EXPECT_EQ(seen(s), "a,c,p");
    EvExternSignalMsg one(1);
    s->onMessage(&one);
    EXPECT_EQ(seen(s), "b,p");
    // No event carries label 2, so only the plain one matches.
    EvExternSignalMsg two(2);
    s->onMessage(&two);
    EXPECT_EQ(seen(s), "p");
    // A message without a label matches every event of its type, in rising label order: label 1
    // gives b, label 3 gives a and c, then the plain p.
    QuiraMessage unlabelled(1002);
    s->onMessage(&unlabelled);
    EXPECT_EQ(seen(s), "b,a,c,p");
    // Counts the matching events without running them: the log is still empty when it is read
    // after the next message.
    EXPECT_EQ(s->testMessage(&unlabelled), 4);
    QuiraMessage other(1003);
    s->onMessage(&other);
    EXPECT_EQ(seen(s), "");
}

TEST_F(TriggerTest, ConditionOutcomes)
{
    QuiraSpace* s = space(withLog(R"(
function nocond_Actions() note('nocond') end
function nilcond_Conditions() return nil end
function nilcond_Actions() note('nilcond') end
function errcond_Conditions() error('x') end
function errcond_Actions() note('errcond') end
function falsecond_Conditions() return false end
function falsecond_Actions() note('falsecond') end
function badaction_Conditions() return true end
function badaction_Actions() error('act') end
function after_Conditions() return true end
function after_Actions() note('after') end
function main()
  TriggerRegisterEvLoadingBeginEvent("nocond", "e1")
  TriggerRegisterEvLoadingBeginEvent("nilcond", "e2")
  TriggerRegisterEvLoadingBeginEvent("errcond", "e3")
  TriggerRegisterEvLoadingBeginEvent("falsecond", "e4")
  TriggerRegisterEvLoadingBeginEvent("badaction", "e5")
  TriggerRegisterEvLoadingBeginEvent("after", "e6")
end)"));
    ASSERT_NE(s, nullptr);
    errors.clear();
    EvLoadingBeginMsg msg;
    s->onMessage(&msg);
    // Only a condition that returns false or nil holds the actions back. A missing or failing
    // condition reports an error and the actions still run, and the failing action of badaction
    // does not keep after from its turn.
    EXPECT_EQ(seen(s), "nocond,errcond,after");
    // The serial differs from space to space, so the expected text takes it from the handle.
    const std::string where = "Error While Space[Handle(0," + std::to_string(s->getHandle().serial) + ")\"test\"] Running ";
    const std::string file = "! (Base File: \"" + s->getFileName() + "\")!";
    EXPECT_TRUE(hasError(where + "\"nocond\" Condition" + file));
    EXPECT_TRUE(hasError(where + "\"nilcond\" Condition" + file));
    EXPECT_TRUE(hasError(where + "\"errcond\" Condition" + file));
    // False is an ordinary answer and reports nothing, whereas nil is reported as a wrong return
    // type.
    EXPECT_FALSE(hasError(where + "\"falsecond\" Condition"));
    EXPECT_TRUE(hasError(where + "\"badaction\" Action" + file));
    EXPECT_TRUE(hasError("function nilcond_Conditions must return a boolean"));
}

TEST_F(TriggerTest, TwoMatchingEventsRunTheTriggerTwice)
{
    QuiraSpace* s = space(withLog(trig("t") + R"(
function main()
  TriggerRegisterEvUICustomMessageEvent("t", "e1", 5)
  TriggerRegisterEvUICustomMessageEvent("t", "e2", 5)
  TriggerRegisterEvUICustomMessageEvent("t", "e3", 6)
end)"));
    ASSERT_NE(s, nullptr);
    EvUICustomMessageMsg five(5), six(6), seven(7);
    s->onMessage(&five);
    // Actions run once for each matching event, not once for each trigger: e1 and e2 both carry 5.
    EXPECT_EQ(seen(s), "t,t");
    s->onMessage(&six);
    EXPECT_EQ(seen(s), "t");
    s->onMessage(&seven);
    EXPECT_EQ(seen(s), "");
}

// The condition and action are the globals of their names when the event
// comes, however often the trigger ran before, and in a reloaded space too.
TEST_F(TriggerTest, ConditionAndActionAreLookedUpAtEveryEvent)
{
    const std::string script = withLog(trig("t") + R"(
function main() TriggerRegisterEvLoadingBeginEvent("t", "e1") end)");
    QuiraSpace* s = space(script);
    ASSERT_NE(s, nullptr);
    EvLoadingBeginMsg msg;
    s->onMessage(&msg);
    EXPECT_EQ(seen(s), "t");
    s->runBuf("function t_Actions() note('second') end");
    s->onMessage(&msg);
    EXPECT_EQ(seen(s), "second");
    s->runBuf("function t_Conditions() return false end");
    s->onMessage(&msg);
    EXPECT_EQ(seen(s), "");
    s->runBuf("t_Conditions = nil");
    errors.clear();
    s->onMessage(&msg); // a missing condition is a Lua error: the actions run
    EXPECT_EQ(seen(s), "second");

    const QuiraSpaceHandle h = s->getHandle();
    // The handle stays valid across a reload but the pointer may not, so the space is fetched
    // again. Running the file anew brings back the original functions, hence "t" and not "second".
    ASSERT_EQ(bank()->reloadSpace(h, dir.write("test.lua", script).c_str(), false), 0);
    s = bank()->getLuaSpace(h);
    ASSERT_NE(s, nullptr);
    s->onMessage(&msg);
    EXPECT_EQ(seen(s), "t");
}

TEST_F(TriggerTest, SwitchesDuringADispatch)
{
    QuiraSpace* s = space(withLog(trig("b") + trig("c") + R"(
function a_Conditions() return true end
function a_Actions() note('a') QuiraSetEventOnOff("eb", false) QuiraSetTriggerOnOff("c", false) end
function main()
  TriggerRegisterEvLoadingBeginEvent("a", "ea")
  TriggerRegisterEvLoadingBeginEvent("b", "eb")
  TriggerRegisterEvLoadingBeginEvent("c", "ec")
end)"));
    ASSERT_NE(s, nullptr);
    EvLoadingBeginMsg msg;
    s->onMessage(&msg);
    // eb was collected before it was switched off; c was switched off before it ran.
    EXPECT_EQ(seen(s), "a,b");
    // This time eb is already off when the events are collected, so b drops out as well.
    s->onMessage(&msg);
    EXPECT_EQ(seen(s), "a");
}

TEST_F(TriggerTest, SwitchAndContextFunctions)
{
    QuiraSpace* s = space(withLog(trig("a") + trig("b") + R"(
function ctx_Conditions() return true end
function ctx_Actions()
  note(select('#', getContext("n")))
  note(getContextBool("n")) note(getContextString("s")) note(getContextNumber("n"))
  test.setctx()
  note(getContext("n")) note(getContextString("s")) note(getContextNumber("n")) note(getContextBool("s"))
end
function main()
  TriggerRegisterEvUICustomMessageEvent("a", "ea", 1)
  TriggerRegisterEvLoadingBeginEvent("b", "eb")
  TriggerRegisterEvLoadingEndEvent("ctx", "ectx", 0)
end)"));
    ASSERT_NE(s, nullptr);
    EvUICustomMessageMsg custom(1);
    EvLoadingBeginMsg begin;
    // Sends the custom message first, so a always stands before b when both are on.
    auto both = [&] {
        s->onMessage(&custom);
        s->onMessage(&begin);
        return seen(s);
    };
    EXPECT_EQ(both(), "a,b");
    // Switches off every event of the space, ectx included; the calls below bring them back one
    // group at a time.
    s->runBuf("QuiraSetSpaceEventOnOff(false)");
    EXPECT_EQ(both(), "");
    // 1001 is the type of the custom message, so only a's event comes back.
    s->runBuf("QuiraSetTypeEventOnOff(1001, true)");
    EXPECT_EQ(both(), "a");
    // The switch is read by Lua truth: 1 turns b's events on, and the nil further down turns ea
    // off.
    s->runBuf("QuiraSetTriggerEventOnOff('b', 1)");
    EXPECT_EQ(both(), "a,b");
    // A table in place of a trigger name changes nothing, so b still runs.
    s->runBuf("QuiraSetEventOnOff('ea', nil) QuiraSetTriggerOnOff({}, false)");
    EXPECT_EQ(both(), "b");
    // The trigger has a switch of its own: its event is still on, yet b no longer runs.
    s->runBuf("QuiraSetTriggerOnOff('b', false)");
    EXPECT_EQ(both(), "");

    s->runBuf("QuiraSetEventOnOff('ectx', true)");
    EvLoadingEndMsg end(0);
    s->onMessage(&end);
    // With an empty context getContext returns no value at all, so select counts 0, and the typed
    // readers give false, nil and 0. After setctx, n reads 42 and s reads str, while reading the
    // string s as a boolean gives false.
    EXPECT_EQ(seen(s), "0,false,nil,0,42,str,42,false");
    s->onMessage(&end); // each delivery starts with an empty context
    EXPECT_EQ(seen(s), "0,false,nil,0,42,str,42,false");
}

TEST_F(TriggerTest, NestedRaiseRunsToItsEndFirst)
{
    QuiraSpace* s = space(withLog(R"(
function outer_Conditions() return true end
function outer_Actions() note('outer:' .. test.current()) test.raise(2) note('back:' .. test.current()) end
function inner_Conditions() return true end
function inner_Actions() note('inner:' .. test.current()) end
function main()
  TriggerRegisterEvUICustomMessageEvent("outer", "e1", 1)
  TriggerRegisterEvUICustomMessageEvent("inner", "e2", 2)
end)"));
    ASSERT_NE(s, nullptr);
    EvUICustomMessageMsg msg(1);
    s->onMessage(&msg);
    // The inner dispatch makes inner the current trigger and puts outer back when it ends, so the
    // outer action sees its own name again.
    EXPECT_EQ(seen(s), "outer:outer,inner:inner,back:outer");
    EXPECT_EQ(s->getCurrentTrigger(), nullptr);
}

TEST_F(TriggerTest, HandleLimitAndDeletion)
{
    QuiraSpace* s = space("function main() end");
    ASSERT_NE(s, nullptr);
    QuiraTriggerBank* bank = s->getTriggerBank();
    // Fills the bank to its limit. Handles count from 0, so trigger "t5" has handle 5 and the last
    // one 65534.
    for (int i = 0; i < 65535; ++i)
        ASSERT_EQ(bank->addTrigger(QuiraFixedName(("t" + std::to_string(i)).c_str()), new QuiraTrigger()), 0);
    QuiraTrigger* extra = new QuiraTrigger();
    // A refused trigger stays with the caller, so extra can be offered again once a handle is
    // free.
    EXPECT_EQ(bank->addTrigger("more", extra), -1);
    QuiraTrigger* dup = new QuiraTrigger();
    // A duplicate name is recognised even though the bank is full. The bank does not take dup, so
    // the test must delete it.
    EXPECT_EQ(bank->addTrigger("t7", dup), -1);
    EXPECT_EQ(dup->getHandle(), 7); // told the existing trigger's handle
    delete dup;

    // Give t5 two events, then delete it: its events and names go with it.
    QuiraTrigger* t5 = bank->getTrigger(QuiraFixedName("t5"));
    ASSERT_TRUE(l_trigger_register_ev_helper(s, "ev1", new EvLoadingBeginEvent(), t5->getHandle()));
    ASSERT_TRUE(l_trigger_register_ev_helper(s, "ev2", new EvLoadingBeginEvent(), t5->getHandle()));
    EXPECT_EQ(bank->deleteTrigger(5), 0);
    EXPECT_EQ(bank->getEvent(QuiraFixedName("ev1")), nullptr);
    EXPECT_EQ(bank->getTrigger(5), nullptr);
    EXPECT_EQ(bank->addTrigger("more", extra), 0);
    // The only free handle is the one t5 gave back.
    EXPECT_EQ(extra->getHandle(), 5);
    EvLoadingBeginEvent* again = new EvLoadingBeginEvent();
    // The name ev1 can be registered again because deleting t5 removed it.
    EXPECT_TRUE(l_trigger_register_ev_helper(s, "ev1", again, extra->getHandle()));
    EXPECT_LT(again->getHandle(), 2); // a freed handle is reused before a new one is taken
}

TEST_F(TriggerTest, EventTableFreesEmptyLevels)
{
    Trigger::SpaceEventMap map;
    // The events are declared after the map and so are destroyed before it; each is detached by
    // the end, leaving the map no pointer to a dead event.
    QuiraEvent a(1001), b(1002), c(0x2345);
    EXPECT_TRUE(map.attachEvent(&a));
    EXPECT_FALSE(map.attachEvent(&a));
    EXPECT_TRUE(map.attachEvent(&b));
    // 1001 is 0x3E9 and 1002 is 0x3EA: they differ only in the last hex digit and share all three
    // levels.
    EXPECT_EQ(map.allocatedLevels(), 3);
    EXPECT_TRUE(map.attachEvent(&c));
    // 0x2345 already differs in the first of its four hex digits, so it shares no level and needs
    // three more.
    EXPECT_EQ(map.allocatedLevels(), 6);
    EXPECT_TRUE(map.detachEvent(&c));
    EXPECT_EQ(map.allocatedLevels(), 3);
    // A type whose last event has gone yields null, not an empty list, so callers must check for
    // it.
    EXPECT_EQ(map.getEventsByType(0x2345), nullptr);
    EXPECT_TRUE(map.detachEvent(&a));
    // Taking out 1001 must not free the levels that 1002 still uses.
    EXPECT_NE(map.getEventsByType(1002), nullptr);
    EXPECT_TRUE(map.detachEvent(&b));
    EXPECT_EQ(map.allocatedLevels(), 0);
    EXPECT_FALSE(map.detachEvent(&b));
}

TEST_F(TriggerTest, AnActionMayDeleteATriggerStillToRun)
{
    QuiraSpace* s = space(withLog(trig("b") + trig("c") + R"(
function a_Conditions() return true end
function a_Actions() note('a') test.deltrigger('b') end
function main()
  TriggerRegisterEvLoadingBeginEvent("a", "ea")
  TriggerRegisterEvLoadingBeginEvent("b", "eb1")
  TriggerRegisterEvLoadingBeginEvent("b", "eb2")
  TriggerRegisterEvLoadingBeginEvent("c", "ec")
end)"));
    ASSERT_NE(s, nullptr);
    EvLoadingBeginMsg msg;
    s->onMessage(&msg);
    // Both of b's events were collected before a deleted the trigger; they are skipped, and the
    // dispatch goes on to c.
    EXPECT_EQ(seen(s), "a,c");
    EXPECT_EQ(s->getTriggerBank()->getEvent(QuiraFixedName("eb1")), nullptr);
}

TEST(QuiraFixedNameTest, CutCompareAndOrder)
{
    std::string longName(70, 'x');
    // A name keeps its first 56 characters, so the 70-character text and its 56-character start
    // are the same name. Longer names that differ only after that point would collide.
    QuiraFixedName a(longName), b(longName.substr(0, 56));
    EXPECT_EQ(std::string(a.c_str()), longName.substr(0, 56));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(QuiraFixedName().empty());
    QuiraFixedName c("abc"), d("abd");
    EXPECT_NE(c, d);
    // Which of the two comes first is left open; ordered containers only need one to come before
    // the other and neither before itself.
    EXPECT_TRUE(c < d || d < c);
    EXPECT_FALSE(c < c);
}

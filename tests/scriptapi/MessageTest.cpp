/*
 * Sends custom events between script spaces and checks who receives them, in what order and with
 * which parameters. The tests load small Lua triggers built by onCustom, start a delivery through
 * the sink, deliverToCard or processCustomEvent, and read back what the triggers recorded with
 * m.mark. The marks live in a file-wide vector, because the plain C function behind m.mark has no
 * fixture to write to. A delayed send leaves its mark once tick() has run the queue, while an
 * immediate send has finished before the sender's next statement.
 */
#include "support/ApiTest.h"
#include "support/ScriptSink.h"

#include "modules/login/Login_Set.h"
#include "modules/cards/Unit_Set.h"
#include "ui/UIManager.h"

namespace {

std::vector<std::string> g_marks;

int l_mark(lua_State* L)
{
    // lua_tostring gives null for a missing argument and for a value that is neither string nor
    // number; building a std::string from null is undefined, so such a mark is recorded as "?".
    g_marks.push_back(lua_tostring(L, 1) ? lua_tostring(L, 1) : "?");
    return 0;
}

// A trigger on a custom event: its action runs `body`.
std::string onCustom(const char* event, const char* trigger, int id, const std::string& body)
{
    // For ("EvCardCustomEventId", "go", 1, body) this gives go_Conditions, go_Actions and a final
    // TriggerRegisterEvCardCustomEventIdEvent('go', 'e_go', 1). The body is pasted in as it is, so
    // it must be complete Lua statements.
    return "function " + std::string(trigger) + "_Conditions() return true end\nfunction " + trigger +
           "_Actions() " + body + " end\nTriggerRegister" + event + "Event('" + trigger + "', 'e_" + trigger +
           "', " + std::to_string(id) + ")\n";
}

class MessageTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // The function registry is a singleton that outlives the fixture, so the flag keeps a
        // second test from adding m.mark again. It is added before the test body opens its spaces.
        static bool added = false;
        if (!added) {
            for (int t = 0; t <= 8; ++t)
                QuiraFunctionRegistry::instance().add(static_cast<QUIRA_SPACETYPE>(t), "m", "mark", &l_mark);
            added = true;
        }
        GameEvents::setSink(&sink);
        // The vector outlives the fixture; marks that an earlier test recorded and did not read
        // would otherwise show up here.
        g_marks.clear();
    }
    void TearDown() override
    {
        // The sink is a member of the fixture, so it must be detached here, or GameEvents would
        // keep a pointer to a destroyed object.
        GameEvents::setSink(nullptr);
        ApiTest::TearDown();
    }
    std::string marks()
    {
        // Reading also empties the vector, so each call gives just the marks made since the
        // previous one.
        std::string r;
        for (const std::string& m : g_marks)
            r += (r.empty() ? "" : ",") + m;
        g_marks.clear();
        return r;
    }
    // Delivers a card custom event to the Card space (controller id 9), the way the
    // controller serves a module event: a fresh back list around the delivery.
    void deliverToCard(int id) { ScriptSink::deliver(9, 1071, id); }

    ScriptSink sink;
};

TEST_F(MessageTest, UIMessagesReachEveryUISpaceInOrderInsideOneGroup)
{
    QuiraSpace* card = space(5, "Card", 9);
    ASSERT_EQ(run(card, onCustom("EvCardCustomEventId", "go", 1,
                                 "SetMessageParam('who', StringToEncrypt('card')) "
                                 "SendMessageToUI(7, {IntDataToEncrypt(42)}) m.mark('back')")),
              "");
    // The ids are out of order, so the ascending order expected below cannot come from the order
    // of creation. It cannot be text order either: as text, ui12 would come before ui5.
    const int ids[] = {25, 1, 6, 12, 5, 19};
    for (int id : ids) {
        std::string name = "ui" + std::to_string(id);
        QuiraSpace* ui = space(0, name.c_str(), id);
        ASSERT_NE(ui, nullptr);
        ASSERT_EQ(run(ui, onCustom("EvUICustomMessage", "show", 7,
                                   "m.mark('" + name + ":' .. EncryptToString(GetMessageParam('who')))")),
                  "");
    }
    deliverToCard(1);
    // "back" comes last because SendMessageToUI delivers to the six spaces before it returns to
    // the card's action.
    EXPECT_EQ(marks(), "ui1:card,ui5:card,ui6:card,ui12:card,ui19:card,ui25:card,back");
    // The single entry is the packed 42 that the send carried in its table.
    ASSERT_EQ(UIManager::getInstance()->getCurCustomData().size(), 1u);
    // These three checks show that the nested deliveries undid what they opened: no group is left
    // open and both parameter stacks are back at depth 0.
    EXPECT_FALSE(DelayTaskGroupManage::getInstance()->isGroupOpen());
    EXPECT_EQ(QuiraMessageParamManager_Set::getInstance()->currentDepth(), 0u);
    EXPECT_EQ(QuiraMessageParamManager_Set::getInstance()->backDepth(), 0u);
}

// The parameters are captured when SendMessageToCardDelay is called: 'p' becomes 'after' later in
// the same action, yet the card reads 'before'.
TEST_F(MessageTest, DelayedSendCarriesTheParametersOfTheCall)
{
    QuiraSpace* card = space(5, "Card", 9);
    ASSERT_EQ(run(card, onCustom("EvCardCustomEventId", "recv", 5,
                                 "m.mark('card:' .. EncryptToString(GetMessageParam('p')))")),
              "");
    QuiraSpace* ui = space(0, "ui1", 1);
    ASSERT_EQ(run(ui, onCustom("EvUICustomMessage", "ask", 3,
                               "SetMessageParam('p', StringToEncrypt('before')) "
                               "SendMessageToCardDelay(0, 5, {IntDataToEncrypt(1), IntDataToEncrypt(2)}) "
                               "SetMessageParam('p', StringToEncrypt('after'))")),
              "");

    ScriptSink::send<EvUICustomMessageMsg>(1, 0); // no trigger for 0: nothing
    // The UI target opens the group the delayed command needs.
    UIManager::getInstance()->processCustomEvent(3, {}, {});
    // Even a delay of 0 does not run inside the delivery; the command waits for the next tick.
    EXPECT_EQ(marks(), "");
    tick(1.0f);
    EXPECT_EQ(marks(), "card:before");
    EXPECT_EQ(Unit_Set::getInstance()->getCustomEventArgs().size(), 2u);
}

// UI event 1 sets a=1 and sends login event 2. Its trigger clones the received parameters, adds
// b=2 and sends UI event 8, which therefore sees both values.
TEST_F(MessageTest, ParametersNestAndCloneAcrossSpaces)
{
    QuiraSpace* login = space(1, "login", 0);
    QuiraSpace* ui = space(0, "ui1", 1);
    ASSERT_EQ(run(login, onCustom("EvLoginCustomEventId", "relay", 2,
                                  "CloneAllMessageParam() SetMessageParam('b', IntDataToEncrypt(2)) "
                                  "SendMessageToUI(8, {}) m.mark('login:' .. EncryptDataToInt(GetMessageParam('a')))")),
              "");
    // SetMessageParam fills the list for outgoing sends, not the one being read, so the sender's
    // own #GetMessageParam('a') is 0 although it has just set 'a'.
    ASSERT_EQ(run(ui, onCustom("EvUICustomMessage", "start", 1,
                               "SetMessageParam('a', IntDataToEncrypt(1)) SendMessageToLogin(2, {}) "
                               "m.mark('ui-after:' .. #GetMessageParam('a'))") +
                          onCustom("EvUICustomMessage", "end", 8,
                                   "m.mark('ui8:' .. EncryptDataToInt(GetMessageParam('a')) .. "
                                   "EncryptDataToInt(GetMessageParam('b')))")),
              "");
    UIManager::getInstance()->processCustomEvent(1, {}, {});
    // The UI's own current list (empty) is back after the nested login delivery.
    EXPECT_EQ(marks(), "ui8:12,login:1,ui-after:0");
    EXPECT_EQ(Login_Set::getInstance()->getCustomEventArgs().size(), 0u);
    EXPECT_EQ(eval(ui, "GetMessageParam('a')"), "");
}

// The nested delivery of event 2 must leave open the group that event 1 runs in. If it closed that
// group, the delayed send after it would be refused and a box would appear in boxes.
TEST_F(MessageTest, ImmediateSendInsideAGroupKeepsTheCallersGroupOpen)
{
    QuiraSpace* ui = space(0, "ui1", 1);
    ASSERT_EQ(run(ui, onCustom("EvUICustomMessage", "outer", 1, "SendMessageToUI(2, {}) SendMessageForUIDelay(0, 3, {})") +
                          onCustom("EvUICustomMessage", "inner", 2, "m.mark('inner')") +
                          onCustom("EvUICustomMessage", "late", 3, "m.mark('late')")),
              "");
    UIManager::getInstance()->processCustomEvent(1, {}, {});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(marks(), "inner");
    tick(1.0f);
    EXPECT_EQ(marks(), "late");
}

TEST_F(MessageTest, BattleEffectMessagesQueueIntoScaledGroups)
{
    QuiraSpace* effect = space(3, "CompetitionUI", 3);
    QuiraSpace* battle = space(2, "Competition", 2);
    ASSERT_EQ(run(effect, onCustom("EvCompetitionEffectCustomMessage", "fx", 4,
                                   "SendMessageForUIDelay(1000, 9, {})")),
              "");
    QuiraSpace* ui = space(0, "ui1", 1);
    ASSERT_EQ(run(ui, onCustom("EvUICustomMessage", "shown", 9, "m.mark('shown')")), "");
    // At 200 a delay takes half its time, so the 1000 ms of the effect trigger become 500.
    // tick(0.0f) starts the delay and tick(0.51f) is just past its end.
    DelayTaskGroupManage::getInstance()->setCurCompetitionAccelerate(200);
    ASSERT_EQ(run(battle, "SendMessageToCompetitionEffect(4, {})"), "");
    EXPECT_TRUE(boxes.empty());
    tick(0.0f);
    tick(0.51f);
    EXPECT_EQ(marks(), "shown");
    // The queue manager is a singleton, so the normal rate has to be put back for the tests that
    // follow.
    DelayTaskGroupManage::getInstance()->setCurCompetitionAccelerate(100);
}

TEST_F(MessageTest, ReadingParametersOutsideADeliveryGivesEmptyValues)
{
    QuiraSpace* ui = space(0, "ui1", 1);
    EXPECT_EQ(eval(ui, "GetMessageParam('x')"), "");
    // Outside a delivery there is no parameter list to work on, yet setting, cloning and sending
    // finish without a script error.
    EXPECT_EQ(run(ui, "SetMessageParam('x', 'y') CloneAllMessageParam() SendMessageToUI(1, {})"), "");
    EXPECT_EQ(run(ui, "SendMessageToUI(1)"), "[SendMessageToUI] arg2 is not a table.(line 1 of Scripts/ui/MainUI.lua)");
}

} // namespace

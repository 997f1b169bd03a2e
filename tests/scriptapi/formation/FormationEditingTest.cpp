// Editing formations from real card and UI spaces through the card module:
// what its events announce to the card space's scripts, the slot limits, the
// counts and tags the formation screen reads, and the submits.
#include "formation/FormationSpaces.h"

#include "config/texts.h"
#include "modules/frame/ProtoIds.h"
#include "modules/cards/Unit_Set.h"

using namespace formationtest;

namespace {

// Stands on the card and UI spaces of FormationSpaces and adds the two hint records that refusals
// need. Edits go in through either space, while events are read back from what the card space's
// triggers noted.
class FormationEditing : public FormationSpaces {
protected:
    void SetUp() override
    {
        // The base must run first, because it creates the table folder that the next lines write
        // into.
        FormationSpaces::SetUp();
        tables->records<Config::StringTableInfo>("StringTableInfo.dat", {{900, {ClientString("at most #$1")}}});
        tables->records<Config::ClientHintInfo>("ClientHintInfo.dat", {{1, ClientString("Error_001"), 900, {1}},
                                                                       {8, ClientString("Error_008"), 900, {8}}});
    }
    // The error hints raised since the last call, by their values.
    std::vector<int> hints()
    {
        // Empties the whole sink, not only the hints, so each call reports just what was raised
        // since the one before.
        std::vector<int> out;
        for (const RaisedEvent& e : seams->sink.events)
            if (e.type == Ev::ErrorHint) out.push_back(e.value);
        seams->sink.events.clear();
        return out;
    }
};

} // namespace

// Begin replays a slot's cards as if each had just been placed, so 12001001 comes from -1 (empty)
// to position 1, and then the finish event follows. A slot that does not exist raises neither
// event.
TEST_F(FormationEditing, BeginAnnouncesTheSlotOnlyForARealSlot)
{
    // Type 5 has a single slot, which scripts number from 1 and the server's report from 0.
    reportTypeFive();
    // Types and slots of any sign and past 16 bits open nothing.
    for (const char* args : {"5, 0", "5, 2", "5, -1", "5, 257", "-5, 1", "65541, 1", "4294967301, 1"}) {
        // The large values would pass if they were cut to fewer bits: 257 is 256 + 1, 65541 is
        // 65536 + 5, and 4294967301 is 2^32 + 5.
        ASSERT_EQ(run(card, std::string("BeginFormation(") + args + ")"), "") << args;
        EXPECT_EQ(seen(), "") << args;
        EXPECT_EQ(number(card, "GetFormationCurRoleNum(0)"), 0) << args;
    }
    // Begin is called from the UI space this time, yet the card space's triggers still hear it.
    ASSERT_EQ(run(ui, "BeginFormation(5, 1)"), "");
    EXPECT_EQ(seen(), "-1>12001001@1 done ");
    EXPECT_EQ(number(ui, "GetFormationCurRoleNum(0)"), 1);
    EXPECT_NE(run(card, "BeginFormation('five', 1)"), "");
}

TEST_F(FormationEditing, AddingFollowsTheSlotLimitsAndHints)
{
    reportTypeFive();
    ASSERT_EQ(run(card, "BeginFormation(5, 1)"), "");
    // Drops what Begin itself raised, so the first step is compared with its own events only.
    seen();
    hints();
    // The steps build on each other. With 12001001 already in place, 13001001 makes two cards and
    // uses up the one place for tag 1, so 13001002 is refused with hint 8. 12001002 makes three.
    // 14001001 would break the tag limit too, but only hint 1 comes, so the total limit wins.
    // Position 259 is 256 + 3 and lands on 3.
    struct Step {
        const char* add;
        const char* announced;
        std::vector<int> hints;
    } steps[] = {
        {"2, 13001001", "-1>13001001@2 ", {}},
        {"3, 13001002", "", {8}},          // one card of tag 1 at most
        {"3, 12001002", "-1>12001002@3 ", {}},
        {"4, 14001001", "", {1}},          // three cards at most
        {"3, -1", "12001002>-1@3 ", {}},   // empties the position
        {"259, 12001002", "-1>12001002@3 ", {}}, // a position is one byte
    };
    for (const Step& s : steps) {
        ASSERT_EQ(run(card, std::string("AddFormationCard(") + s.add + ")"), "") << s.add;
        EXPECT_EQ(seen(), s.announced) << s.add;
        EXPECT_EQ(hints(), s.hints) << s.add;
    }

    // The slot now holds 12001001, 13001001 and 12001002. The last argument of the two counts is a
    // role kind, with 0 for any kind: two cards of kind 1 and one of kind 2. GetFormationMax takes
    // a tag instead, and tag 2, having no limit of its own, gets the slot's total of 3. Type 5
    // already counts the edits although nothing was submitted.
    struct Query {
        const char* call;
        double want;
    } queries[] = {
        {"GetFormationCurRoleNum(0)", 3}, {"GetFormationCurRoleNum(1)", 2}, {"GetFormationCurRoleNum(2)", 1},
        {"GetFormationCurRoleNum(-1)", 0}, {"GetFormationRoleNum(5, 1, 0)", 3}, {"GetFormationRoleNum(5, 1, 2)", 1},
        {"GetFormationRoleNum(5, 2, 0)", 0}, {"GetFormationRoleNum(5, 0, 0)", 0}, {"GetFormationRoleNum(5, 65537, 0)", 0},
        {"GetFormationRoleNum(7, 1, 0)", 0}, {"GetFormationRoleNum(-5, 1, 0)", 0},
        {"GetFormationMax(0)", 3}, {"GetFormationMax(1)", 1}, {"GetFormationMax(2)", 3},
        {"GetCapsuledeployTag(12001001)", 2}, {"GetCapsuledeployTag(13001001)", 1}, {"GetCapsuledeployTag(10000000)", -1},
        {"GetCapsuledeployTag(-12001001)", -1}, {"GetCapsuledeployTag(99001001)", -1},
    };
    for (const Query& q : queries) EXPECT_EQ(number(ui, q.call), q.want) << q.call;
    struct Flag {
        const char* call;
        const char* want;
    } flags[] = {
        {"GetFormationHasdeployTag(3, 2)", "true"}, {"GetFormationHasdeployTag(3, 1)", "false"},
        {"GetFormationHasdeployTag(9, 1)", "false"}, {"GetFormationHasdeployTag(-1, 1)", "false"},
        {"GetCardIsInFormation(13001001, 5)", "true"}, {"GetCardIsInFormation(13001001, 7)", "false"},
        {"GetCardIsInFormation(13001002, 5)", "false"}, {"GetCardIsInFormation(13001001, -5)", "false"},
    };
    for (const Flag& f : flags) EXPECT_EQ(eval(ui, "tostring(" + std::string(f.call) + ")"), f.want) << f.call;
    // Compared with the module's own figure, so this shows that the script gets the same number,
    // not how the cost adds up.
    EXPECT_EQ(number(ui, "GetFormationActionCost()"), Unit_Set::getInstance()->Unit_Set_getFormationActionCost());
}

TEST_F(FormationEditing, ClearThenSubmitCopiesToTheListedTypes)
{
    reportTypeFive();
    ASSERT_EQ(run(card, "BeginFormation(5, 1)\nAddFormationCard(2, 13001001)"), "");
    seen();
    // The edited type 5 goes first although it stands second in the list, and -1 sends nothing,
    // which leaves three requests: 5, 7, 9.
    ASSERT_EQ(run(card, "SubmitCurFormation({7, 5, -1, 9})"), "");
    // The edited type, then each other listed type once, in list order.
    ASSERT_EQ(sentIds(), (std::vector<uint16_t>(3, Proto::CZ_RESETFORMATION_REQ)));
    // The card count, then for each card its server id and position. 13001001 was the third card
    // given out in SetUp, hence id 3.
    const Bytes pairs = Wire().u8(2).u32(1).u32(0).u8(1).u32(3).u32(0).u8(2);
    EXPECT_EQ(sent()[0].payload, Bytes(Wire().u32(5).u8(0).raw(pairs)));
    EXPECT_EQ(sent()[1].payload, Bytes(Wire().u32(7).u8(0).raw(pairs)));
    EXPECT_EQ(sent()[2].payload, Bytes(Wire().u32(9).u8(0).raw(pairs)));
    // No server answer is fed in: the submit itself fills the local copies of types 7 and 9.
    EXPECT_EQ(eval(ui, "tostring(GetCardIsInFormation(13001001, 7))"), "true");
    EXPECT_EQ(number(ui, "GetFormationRoleNum(9, 1, 0)"), 2);

    ASSERT_EQ(run(card, "ClearFormation()"), "");
    EXPECT_EQ(seen(), "12001001>-1@1 13001001>-1@2 done ");
    EXPECT_EQ(number(ui, "GetFormationCurRoleNum(0)"), 0);
    EXPECT_EQ(number(ui, "GetFormationActionCost()"), 0);
    EXPECT_EQ(number(ui, "GetFormationRoleNum(7, 1, 0)"), 2) << "the copies stay";

    // The longest list of the edited type itself sends the one formation.
    sent().clear();
    // The formation was just cleared, so the single request carries a card count of 0.
    ASSERT_EQ(run(card, "local l = {} for i = 1, 65535 do l[i] = 5 end SubmitCurFormation(l)"), "");
    EXPECT_EQ(sentIds(), (std::vector<uint16_t>{Proto::CZ_RESETFORMATION_REQ}));
    EXPECT_EQ(sent()[0].payload, Bytes(Wire().u32(5).u8(0).u8(0)));
    sent().clear();
    // The valid 7 ahead of the bad entry must not go out either; the check after both calls covers
    // this.
    EXPECT_NE(run(card, "SubmitCurFormation({7, 'x'})"), "");
    EXPECT_NE(run(card, "SubmitCurFormation(7)"), "");
    EXPECT_TRUE(sent().empty());
}

TEST_F(FormationEditing, NothingIsEditedBeforeABegin)
{
    // Type 5 is not reported here and no Begin runs. Adding and submitting do nothing without a
    // script error, but clearing still raises the finish event.
    ASSERT_EQ(run(card, "AddFormationCard(1, 12001001)\nSubmitCurFormation({})\nClearFormation()"), "");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(seen(), "done ");
    for (const char* call : {"GetFormationCurRoleNum(0)", "GetFormationMax(0)", "GetFormationActionCost()"})
        EXPECT_EQ(number(ui, call), 0) << call;
    EXPECT_EQ(eval(ui, "tostring(GetFormationHasdeployTag(1, 1))"), "false");
}

TEST_F(FormationEditing, TheHomePageCardPositionsAreNotKept)
{
    // The doubled backslashes reach Lua as byte escapes, so the string holds a zero byte in its
    // middle and must still be accepted.
    ASSERT_EQ(run(ui, "SetHomePageCardPos('\\1\\2\\0\\3')\nApplyHomePageCardPos()"), "");
    EXPECT_EQ(number(ui, "#GetHomePageCardPos()"), 0);
    // 65535 bytes is the longest string taken; one more is a script error, as is a table.
    EXPECT_EQ(run(ui, "SetHomePageCardPos(string.rep('x', 65535))"), "");
    EXPECT_NE(run(ui, "SetHomePageCardPos(string.rep('x', 65536))"), "");
    EXPECT_NE(run(ui, "SetHomePageCardPos({})"), "");
}

// The battle space can read formations but not edit them, and the scramble space lacks Begin and
// Submit as well. Only the presence of each function is checked, none is called.
TEST_F(FormationEditing, WhichSpacesEditAndRead)
{
    QuiraSpace* scramble = space(8, "scramble");
    QuiraSpace* battle = space(2, "battle");
    QuiraSpace* city = space(6, "city");
    expectRegistered({
        {ui, "BeginFormation", "function"},         {scramble, "BeginFormation", "nil"},
        {scramble, "SubmitCurFormation", "nil"},    {scramble, "GetFormationUpdateLv", "function"},
        {battle, "GetFormationUpdateCard", "nil"},  {battle, "GetFormationRoleNum", "function"},
        {city, "GetCardIsInFormation", "function"}, {city, "GetEnemyFormationUpdateName", "nil"},
        {city, "ApplyHomePageCardPos", "function"}, {battle, "AddFormationCard", "nil"},
    });
}

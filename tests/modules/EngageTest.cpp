// Scramble raids: matching, revenge, phases and their battles, raid records
// and the other players' data they wait for, the previews through a real
// formula space; camps and force battles.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "config/ResourceData.h"
#include "config/cards/stars.h"
#include "config/raids.h"
#include "config/templates.h"
#include "config/texts.h"
#include "modules/battle/Competition_Set.h"
#include "modules/frame/ModuleTableServices.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/ResultCodes.h"
#include "modules/login/Login_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpaceBank.h"
#include "support/ModuleTables.h"
#include "support/SocialSupport.h"

using namespace modtest;

namespace {

// Drives the raid and force battle module with encoded server messages and checks the requests it
// sends, the events it raises and what its getters return. Builders encode raid records and match
// answers, one fixture writes the config tables, and another puts the formulas into a script space
// so that the previews run real script code. Listings that wait for other players' data move on
// with the ticks of a driven clock, so the order of injects and ticks matters. The module is one
// shared instance, reached through the accessor here, and several tests call its init to see what
// it forgets.
Engage_Set* engage() { return Engage_Set::getInstance(); }

// One raid record with n phases, each with one card in its second list.
Bytes record(uint32_t id, uint32_t raider, uint8_t revenge, uint8_t revenged, int phases = 1)
{
    Wire w;
    // The two flags sit apart: revenge follows the first three numbers, while revenged comes just
    // before the phase count. Either one set to 1 bars a later revenge.
    w.u32(id).u32(raider).u32(0).u8(revenge).u32(1700000000).u32(500).u8(0).u8(revenged).u8(uint8_t(phases));
    // The count byte written above must equal the number of rounds here, or the next record in a
    // list would be read from the wrong byte.
    for (int p = 0; p < phases; ++p)
        w.u8(1).u32(3).str("replay").u32(20).u8(1).u16(1).u32(40).u8(0).u8(1).u32(12001001).u8(2).u8(1).u8(1).u16(0)
            .u16(9).u8(4);
    return w;
}

// The count goes ahead of the records in a single byte, so a list can hold at most 255.
Bytes records(std::vector<Bytes> list)
{
    Wire w;
    w.u8(uint8_t(list.size()));
    for (const Bytes& r : list) w.raw(r);
    return w;
}

// 486 with code 0: the target, its funds and the two trailing values.
Bytes matched(std::vector<uint32_t> recordIds, uint32_t target, std::vector<std::pair<uint16_t, uint32_t>> funds)
{
    Wire w;
    w.u32(1).u8(uint8_t(recordIds.size()));
    for (uint32_t id : recordIds) w.u32(id);
    // The result code stands after the record ids, not at the front. The failed answers in the
    // tests end right after it, without a target.
    w.u16(0).u32(target).str("Rex").u8(0).u8(uint8_t(funds.size()));
    for (const auto& f : funds) w.u16(f.first).u32(f.second);
    return w.u32(100).u32(20);
}

// The raid rules (record 1), a card's stars, a deploy template and error hints.
struct RaidTables : TableFolder {
    RaidTables()
    {
        Config::RankingScrambleInfo raid;
        raid.id = 1;
        // The second sequence stays empty; it makes index 2 the first one past the list for the
        // preview test.
        raid.sequences.resize(2);
        raid.sequences[0].reputationStake = 10;
        raid.sequences[0].substituteFormation = {70};
        // A rule names the fund robbed, the fund credited, a percentage and an offset. With the
        // script's formula, 200 of fund 1 becomes 200 * 50 / 100 + 0 = 100 of fund 9, and 100 of
        // fund 2 becomes 10 of the same fund.
        raid.sequences[0].robRules = {{1, 9, 50, 0}, {2, 9, 10, 0}};
        write("RankingScrambleInfo.dat", std::vector<Config::RankingScrambleInfo>{raid});
        Config::StarsUpgradeInfo stars;
        stars.id = 12;
        // Each star has its own outlook, so the appearance 555 read in the line-up test shows that
        // the row for star 1 was used.
        stars.stars.resize(2);
        stars.stars[0].star = 0;
        stars.stars[0].outlook = 554;
        stars.stars[1].star = 1;
        stars.stars[1].outlook = 555;
        write("StarsUpgradeInfo.dat", std::vector<Config::StarsUpgradeInfo>{stars});
        Config::DeployTemplateInfo deploy;
        deploy.id = 70;
        deploy.units = {{80, 0, 3}, {81, 0, 4}, {82, 0, 5}}; // 81 has no unit template
        write("DeployTemplateInfo.dat", std::vector<Config::DeployTemplateInfo>{deploy});
        Config::UnitTemplateInfo a, b;
        a.id = 80, a.appearance = 600, a.level = 7;
        b.id = 82, b.appearance = 601, b.level = 8;
        write("UnitTemplateInfo.dat", std::vector<Config::UnitTemplateInfo>{a, b});
        std::vector<Config::ClientHintInfo> hints(3);
        const char* names[] = {"Error_006", "Error_007", "Error_008"};
        // Row i gets the name Error_006 + i and the value 6 + i, so the value of a raised hint
        // tells which name was looked up.
        for (uint32_t i = 0; i < 3; ++i) {
            hints[i].id = i + 1;
            hints[i].name.setString(names[i]);
            hints[i].values = {6 + i};
        }
        write("ClientHintInfo.dat", hints);
        // The name index is held apart from the records, so it is rebuilt once the new rows are in
        // place; otherwise the hints could not be found by these names.
        Tarvik::Module<ClientHintInfoReader>::m_instance->rebuildNameIndex(
            Tarvik::Module<ClientHintInfoReader>::m_instance->records());
    }
    // Empties the raid rules and the hints. The name index goes as well, because it was built from
    // rows that no longer exist.
    ~RaidTables() override
    {
        write("RankingScrambleInfo.dat", std::vector<Config::RankingScrambleInfo>{});
        write("ClientHintInfo.dat", std::vector<Config::ClientHintInfo>{});
        Tarvik::Module<ClientHintInfoReader>::m_instance->clearNameIndex();
    }
};

// The contend and fund exchange rules in a real formula space (controller id 13).
struct RaidFormulas {
    // As a member it is constructed before the constructor body writes the script into its folder,
    // and destroyed after the destructor body has released the spaces.
    nettest::QuietLog files;
    RaidFormulas()
    {
        // Registrations refer to spaces, so the controller is reset before the bank releases them;
        // the destructor keeps the same order. The bank then gets its size before a space is
        // created.
        CLuaController::reset();
        QuiraSpaceBank::release();
        QuiraSpaceBank::getInstance()->initMaxSpaces(2);
        std::string path = files.dir + "/formula.lua";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk when createSpace is given its path. The formulas are plain sums, which
        // lets a test see each argument in the result: a win adds stake, own, target and assess,
        // and a loss gives twice the stake and a fixed 7.
        std::ofstream(path) << "function main() end\n"
                               "function __ranking_scramble_execute(m, stake, own, target, second, first, win, assess)\n"
                               "  if win then return stake + own + target + assess, second + first end\n"
                               "  return stake * 2, 7\n"
                               "end\n"
                               "function __fund_exchange_execute(a, b, c, value, d) return value * a / 100 + b, 0 end\n";
        QuiraSpace* space = QuiraSpaceBank::getInstance()->createSpace("formula", path.c_str(), 7, nullptr, false);
        CLuaController::Register(space, 13, "formula", "");
    }
    ~RaidFormulas()
    {
        CLuaController::reset();
        QuiraSpaceBank::release();
    }
};

} // namespace

TEST(Scramble, MatchingRevengeAndDiscarding)
{
    RecordingFixture f;
    RaidTables tables;
    // 31 can still be avenged, 32 is itself a revenge, and 33 is open until the match answer below
    // marks it.
    ASSERT_TRUE(inject(5, records({record(31, 9, 0, 0), record(32, 9, 1, 0), record(33, 8, 0, 0)})));
    engage()->Engage_Set_MatchScrambleTarget_Req();
    ASSERT_EQ((std::vector<uint16_t>{488}), f.net.ids());
    // The byte after the 1 tells a plain match (0) from a revenge (1); a revenge adds the record
    // id, as the request for 31 shows further down.
    EXPECT_EQ(Bytes(Wire().u32(1).u8(0)), f.net.sent[0].payload);

    // Besides the target, the answer lists the records that now count as revenged. An id that is
    // not stored, such as 99, is passed over.
    ASSERT_TRUE(inject(486, matched({33, 99}, 4001, {{4, 30}})));
    EXPECT_TRUE(engage()->isTargetHeld());
    EXPECT_STREQ("Rex", engage()->Engage_Set_getScrambleEnemyNickName());
    EXPECT_EQ(4001u, engage()->getTargetPlayerID());
    EXPECT_EQ(1, engage()->findScrambleRecord(33)->content.revenged);
    EXPECT_EQ(0, engage()->findScrambleRecord(31)->content.revenged); // 99 is not stored: nothing else changes
    EXPECT_EQ(15, f.sink.last(1076)->space);

    // Revenge is refused for records revenged or avenged, or missing.
    f.net.sent.clear();
    EXPECT_FALSE(engage()->Engage_Set_RevengeFromScrambleRecord(32));
    EXPECT_FALSE(engage()->Engage_Set_RevengeFromScrambleRecord(33));
    EXPECT_FALSE(engage()->Engage_Set_RevengeFromScrambleRecord(77));
    EXPECT_TRUE(f.net.sent.empty());
    // A held target is discarded first.
    EXPECT_TRUE(engage()->Engage_Set_RevengeFromScrambleRecord(31));
    ASSERT_EQ((std::vector<uint16_t>{497, 488}), f.net.ids());
    EXPECT_EQ(Bytes(Wire().u32(1)), f.net.sent[0].payload);
    EXPECT_EQ(Bytes(Wire().u32(1).u8(1).u32(31)), f.net.sent[1].payload);
    // After 495, here even with the non-zero code 3, no target is held, so the next match sends
    // 488 alone without a 497 before it.
    ASSERT_TRUE(inject(495, Wire().u16(3)));
    EXPECT_FALSE(engage()->isTargetHeld());
    f.net.sent.clear();
    engage()->Engage_Set_MatchScrambleTarget_Req();
    EXPECT_EQ((std::vector<uint16_t>{488}), f.net.ids());

    // Failures: the last error, 1077, then the code's hint (none for other codes).
    struct {
        uint16_t code;
        int hint;
    } failures[] = {{49, 6}, {54, 7}, {65, 8}, {3, -1}};
    for (const auto& c : failures) {
        // Cleared for each code, so that index 0 is the 1077 and index 1, if there is one, the
        // hint.
        f.sink.events.clear();
        ASSERT_TRUE(inject(486, Wire().u32(1).u8(0).u16(c.code)));
        EXPECT_EQ(resultCodeKey(c.code), Login_Set::getInstance()->Login_Set_getLastErrorString());
        ASSERT_FALSE(f.sink.events.empty());
        EXPECT_EQ(1077, f.sink.events[0].type);
        if (c.hint < 0) {
            EXPECT_EQ(1u, f.sink.events.size()) << c.code;
        } else {
            ASSERT_EQ(2u, f.sink.events.size()) << c.code;
            EXPECT_EQ(c.hint, f.sink.events[1].value);
        }
    }
    // The failed answer is kept: the getters show its (empty) target.
    EXPECT_STREQ("", engage()->Engage_Set_getScrambleEnemyNickName());
    // 7 carries a count and the ids of records to remove. Of 31, 32 and 33 just 32 is left, and
    // asking for the index of a removed record gives -1.
    ASSERT_TRUE(inject(7, Wire().u8(2).u32(31).u32(33)));
    EXPECT_EQ((std::vector<uint32_t>{32}), engage()->Engage_Set_getScrambleChallengeRecord());
    EXPECT_EQ(-1, engage()->Engage_Set_getScrambleRecordIndex(31));
}

TEST(Scramble, PhasesAndTheirBattles)
{
    RecordingFixture f;
    Wire lineup;
    // Two cards. The first has two faculties, with levels 3 and 5, and stands at position 4; the
    // second is card 15 with no faculties at position 6. Position 5 therefore stays empty, and the
    // lookup for it below gives null.
    lineup.u8(2).u32(12001001).u8(2).u8(2).u8(1).u16(0).u16(3).u8(1).u16(0).u16(5).u8(4).u32(15).u8(1).u8(0).u8(6);
    // The message holds the phase, the seconds left, the line-up and the formation id, in that
    // order.
    ASSERT_TRUE(inject(496, Wire().u8(1).u32(90).raw(lineup).u32(77)));
    EXPECT_EQ(1, engage()->Engage_Set_getScrambleChallengePhase());
    EXPECT_EQ(90u, engage()->Engage_Set_getScrambleChallengePhaseUpdateLeftTime());
    EXPECT_EQ(77u, engage()->getTargetFormationID());
    EXPECT_EQ(15u, engage()->Engage_Set_findCapsuleDescInCurrentPhase(6)->cardId);
    EXPECT_EQ(nullptr, engage()->Engage_Set_findCapsuleDescInCurrentPhase(5));
    EXPECT_EQ(1079, f.sink.last(1079)->type);

    Quest_Set::getInstance()->Quest_Set_setChapterFinalExperience(50);
    // Set to true first, so that the false read after the 499 is a real change and not a value
    // left from the start.
    Quest_Set::getInstance()->setCollecting(true);
    Competition_Set::getInstance()->Competition_Set_setSelfGroup(2);
    engage()->Engage_Set_ScramblePhaseChallenge_Req();
    EXPECT_EQ((std::vector<uint16_t>{498}), f.net.ids());
    EXPECT_EQ(0, Quest_Set::getInstance()->Quest_Set_getCompetitionExp());
    f.sink.events.clear();
    ASSERT_TRUE(inject(499, Wire().u16(0).u32(1).u32(2)));
    EXPECT_FALSE(Quest_Set::getInstance()->getCollecting());
    EXPECT_EQ((std::vector<uint16_t>{1082}), f.sink.types());
    // A failed 499 ends after its code. It stores the last error and, as the event list below
    // shows, raises no second 1082.
    ASSERT_TRUE(inject(499, Wire().u16(54)));
    EXPECT_EQ(resultCodeKey(54), Login_Set::getInstance()->Login_Set_getLastErrorString());
    ASSERT_TRUE(inject(502, {}));
    ASSERT_TRUE(inject(165, {}));
    ASSERT_TRUE(inject(494, Wire().u32(1).u32(2)));
    // Five answers have come in since the events were cleared, and the list holds five events in
    // the order of their arrival.
    EXPECT_EQ((std::vector<uint16_t>{1082, 1080, 1081, 1088, 1044}), f.sink.types());

    // A replay asked for (472) and answered (468).
    f.net.sent.clear();
    engage()->Engage_Set_QueryCombatReplay_Req("R-17");
    ASSERT_EQ((std::vector<uint16_t>{472}), f.net.ids());
    EXPECT_EQ(Bytes(Wire().str("R-17")), f.net.sent[0].payload);
    ASSERT_TRUE(inject(468, Wire().u16(0)));
    // The event turns the code into a yes or no: code 0 gives value 1, and code 3 gives 0.
    EXPECT_EQ(1, f.sink.last(1083)->value);
    EXPECT_EQ(15, f.sink.last(1083)->space);
    ASSERT_TRUE(inject(468, Wire().u16(3)));
    EXPECT_EQ(0, f.sink.last(1083)->value);
    // A battle result asks for its replay through the raid module.
    f.net.sent.clear();
    ASSERT_TRUE(inject(90, Wire().u8(0).u32(3).str("R-18")));
    ASSERT_EQ((std::vector<uint16_t>{472}), f.net.ids());
    EXPECT_EQ(Bytes(Wire().str("R-18")), f.net.sent[0].payload);

    // init forgets the phase and the enemy line-up, which would otherwise still be those of phase
    // 1.
    engage()->init();
    EXPECT_EQ(0, engage()->Engage_Set_getScrambleChallengePhase());
    EXPECT_TRUE(engage()->getEnemyLineup().empty());
}

TEST(Scramble, EnemyLineupGoesThroughTheCardModule)
{
    RecordingFixture f;
    RaidTables tables;
    std::vector<Unit_Set::EnemyFormationUpdate> seen;
    // The card module offers one current update that changes from event to event, so a copy is
    // taken inside each 1078. Reading after the request would show just the last unit.
    f.sink.onEvent = [&](const RaisedEvent& e) {
        if (e.type == 1078) seen.push_back(Unit_Set::getInstance()->getEnemyFormationUpdate());
    };
    // No cards shown in phase 0: the substitute deploy template's units.
    engage()->Engage_Set_updateEnemyFormationReq();
    // Template 70 lists units 80, 81 and 82. 81 has no unit template and is skipped, so two
    // updates come: 80 at position 3, then 82 with level 8.
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(600, seen[0].appearance);
    EXPECT_EQ(3, seen[0].position);
    EXPECT_EQ(8, seen[1].level);

    seen.clear();
    Wire lineup;
    lineup.u8(1).u32(12001001).u8(2).u8(2).u8(1).u16(0).u16(3).u8(1).u16(0).u16(5).u8(4);
    ASSERT_TRUE(inject(496, Wire().u8(0).u32(90).raw(lineup).u32(77)));
    engage()->Engage_Set_updateEnemyFormationReq();
    ASSERT_EQ(1u, seen.size()); // the line-up is shown: no substitute
    EXPECT_EQ(555, seen[0].appearance);
    EXPECT_EQ(4, seen[0].position);
    EXPECT_EQ(5, seen[0].level); // the last kind-1 faculty
    for (const RaisedEvent& e : f.sink.events)
        if (e.type == 1078) {
            EXPECT_EQ(15, e.space);
        }
}

TEST(Scramble, RecordsLoadOnceAndThenTheirRaidersNames)
{
    RecordingFixture f;
    DrivenClocks clocks;
    engage()->Engage_Set_doLoadScrambleRecordBasic();
    engage()->Engage_Set_doLoadScrambleRecordBasic();
    // The second call joins the load already under way, so a single request 2 goes out for both.
    EXPECT_EQ((std::vector<uint16_t>{2}), f.net.ids());
    clocks.tick();
    ASSERT_TRUE(inject(5, records({record(41, 7101, 0, 0), record(42, 7100, 0, 0), record(43, 7101, 0, 0)})));
    // Record 42 comes again with two phases and replaces the stored one instead of adding a
    // fourth.
    ASSERT_TRUE(inject(5, records({record(42, 7100, 1, 0, 2)})));
    EXPECT_EQ(3u, engage()->getScrambleRecords().size());
    EXPECT_EQ(2u, engage()->findScrambleRecord(42)->content.sequences.size());
    f.net.sent.clear();
    // 6 carries no data; it marks the end of the list, and from here on the records count as
    // loaded.
    ASSERT_TRUE(inject(6, {}));
    EXPECT_TRUE(engage()->areRecordsLoaded());
    clocks.tick();
    // Both listings ask for the raiders' names; one request, ascending ids.
    auto requests = sentWithId(f.net, 15);
    ASSERT_EQ(1u, requests.size());
    // Raider 7101 stands behind two records but is asked for once. The asked mask 5 includes the
    // bit 0x04 under which the names come back in 380.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{{7100, 5}, {7101, 5}}), playersWithMask(requests[0]->payload));
    // The list is complete, but the raiders' names are still missing, so neither listing has been
    // announced yet.
    EXPECT_EQ(0, f.sink.count(1085));
    ASSERT_TRUE(inject(380, Wire().u8(2).u32(7100).u8(0x04).str("Sam").u8(0).u32(7101).u8(0x04).str("Tia").u8(0)));
    clocks.tick();
    clocks.tick();
    // One event for each of the two load calls, although they shared both the record request and
    // the name request.
    EXPECT_EQ(2, f.sink.count(1085));
    // Loaded and named: the next load raises at once on the next tick.
    f.net.sent.clear();
    engage()->Engage_Set_doLoadScrambleRecordBasic();
    EXPECT_TRUE(sentWithId(f.net, 2).empty());
    clocks.tick();
    EXPECT_EQ(3, f.sink.count(1085));
    EXPECT_EQ(15, f.sink.last(1085)->space);
}

// A late 6, after the wait timed out and after init, touches nothing freed.
TEST(Scramble, LateRecordListAnswers)
{
    RecordingFixture f;
    DrivenClocks clocks;
    engage()->Engage_Set_doLoadScrambleRecordBasic();
    clocks.tick();
    clocks.tick(6); // 5 s time-out: the listing goes on without the list
    clocks.tick();
    clocks.tick();
    EXPECT_EQ(1, f.sink.count(1085));
    // The end of the list arrives when its waiting listing has already finished. The count stays
    // at 1, so the late answer does not announce it again.
    ASSERT_TRUE(inject(6, {}));
    clocks.tick();
    EXPECT_EQ(1, f.sink.count(1085));

    // Forgets that the records were loaded, so the next load starts a new wait instead of
    // answering at once.
    engage()->init();
    EXPECT_FALSE(engage()->areRecordsLoaded());
    engage()->Engage_Set_doLoadScrambleRecordBasic();
    clocks.tick();
    engage()->init(); // fails the wait: the listing runs on the next tick
    clocks.tick();
    clocks.tick();
    EXPECT_EQ(2, f.sink.count(1085));
    // This answer belongs to a wait that init has ended; the count staying at 2 shows that the
    // late message starts no further listing.
    ASSERT_TRUE(inject(6, {}));
    clocks.tick();
    EXPECT_EQ(2, f.sink.count(1085));
}

TEST(Scramble, OtherPlayersDetailsAndCamps)
{
    RecordingFixture f;
    DrivenClocks clocks;
    engage()->Engage_Set_LoadPlayerDetailByPlayerID({});
    clocks.tick();
    EXPECT_EQ(1, f.sink.count(1115)); // nothing to wait for: time-out 0

    // Social data is asked for with mask 0x80, and the answer below repeats that mask before each
    // player's two values; the second value is the camp.
    engage()->Engage_Set_LoadPlayerSocialByPlayerID({8001, 8002});
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{{8001, 0x80}, {8002, 0x80}}),
              playersWithMask(sentWithId(f.net, 15).back()->payload));
    clocks.tick();
    ASSERT_TRUE(inject(380, Wire().u8(2).u32(8001).u8(0x80).u32(1).u32(3).u32(8002).u8(0x80).u32(1).u32(5)));
    clocks.tick();
    EXPECT_EQ(1, f.sink.count(1114));
    // A player without data, here 8999, is left out instead of getting a placeholder. The result
    // can be shorter than the input, so a caller must not pair the two by index.
    EXPECT_EQ((std::vector<int>{3, 5}), engage()->Engage_Set_GetPlayerCampIDByPlayerID({8001, 8999, 8002}));

    ASSERT_TRUE(inject(486, matched({}, 8003, {})));
    // Holding a target is not enough: both getters give -1 until that player's data has been
    // received.
    EXPECT_EQ(-1, engage()->Engage_Set_GetTargetPlayerRanking());
    EXPECT_EQ(-1, engage()->Engage_Set_GetTargetPlayerCampID());
    f.net.sent.clear();
    engage()->Engage_Set_LoadTargetPlayerRankingAndCampID();
    // Two requests go out, because ranking and camp come from different messages: 20 is answered
    // by 19, and 15 by 380.
    EXPECT_EQ((std::vector<uint16_t>{20, 15}), f.net.ids());
    clocks.tick();
    // Carries two key and value pairs for player 8003: key 1 gives 12, read as the ranking, and
    // key 4 gives 2, read by the craft call at the end of the test.
    ASSERT_TRUE(inject(19, Wire().u8(1).u32(8003).u8(0x02).u8(2).u16(1).u16(12).u16(4).u16(2)));
    clocks.tick();
    EXPECT_EQ(0, f.sink.count(1113)); // the camp is still awaited
    ASSERT_TRUE(inject(380, Wire().u8(1).u32(8003).u8(0x80).u32(1).u32(2)));
    clocks.tick();
    EXPECT_EQ(1, f.sink.count(1113));
    EXPECT_EQ(12, engage()->Engage_Set_GetTargetPlayerRanking());
    EXPECT_EQ(2, engage()->Engage_Set_GetTargetPlayerCampID());
    // 8001 has social data but no craft values, so it is left out and the list holds the value of
    // 8003 alone.
    EXPECT_EQ((std::vector<int>{2}), engage()->Engage_Set_GetPlayerCraftInfoByPlayerID({8001, 8003}, 4));
}

TEST(Scramble, PreviewsThroughTheFormulaSpace)
{
    RecordingFixture f;
    RaidTables tables;
    RaidFormulas formulas;
    ModuleTableServices services;
    // The address of a local object is handed over, so the last line of the test takes it back
    // before the object goes out of scope.
    Config::setServices(&services);
    ASSERT_TRUE(inject(401, Wire().u8(1).u16(4).u32(50).u32(0)));
    // Read back after the answer, so the sums below hold whatever amount the property module
    // reports for fund 4.
    int own = Property_Set::getInstance()->Property_Set_getRoleFund(4);
    // Each entry serves one check: funds 1 and 2 have rules, fund 4 appears twice as reputation,
    // and fund 5 has no rule.
    ASSERT_TRUE(inject(486, matched({}, 4001, {{1, 200}, {4, 10}, {2, 100}, {4, 30}, {5, 1}})));

    int out1 = -1, out2 = -1;
    engage()->Engage_Set_canRobReputation(0, out1, out2);
    // Stake 10 from the first sequence, the player's own amount, 30 from the target and an assess
    // of 3. With an own amount of 50 that makes 93.
    EXPECT_EQ(10 + own + 30 + 3, out1); // the last reputation pair of the target counts
    // The script adds the two trailing values of the match answer, 100 and 20.
    EXPECT_EQ(120, out2);
    engage()->Engage_Set_loseRobReputation(0, out1, out2);
    // The losing branch gives twice the stake of 10 and the fixed 7, whatever the funds are.
    EXPECT_EQ(20, out1);
    EXPECT_EQ(7, out2);
    EXPECT_EQ(120, engage()->Engage_Set_getScrambleChallengeDefenceOffset());
    EXPECT_EQ(-20, engage()->Engage_Set_getScrambleChallengeOffenseOffset());
    // Past the sequence list: both 0.
    engage()->Engage_Set_canRobReputation(2, out1, out2);
    // The outputs held 20 and 7 from the call before, so these zeros were written and not merely
    // left alone.
    EXPECT_EQ(0, out1);
    EXPECT_EQ(0, out2);

    // Funds 1 and 2 are robbed into fund 9 and summed; reputation through the
    // reputation preview; fund 5 has no rule.
    std::vector<ResourceData> plunder = engage()->Engage_Set_getScramblePlunderFund();
    ASSERT_EQ(2u, plunder.size());
    EXPECT_EQ(4, plunder[0].key1);
    // Each of the two fund 4 entries adds the whole reputation preview, not a share by its own
    // amount, hence the factor 2.
    EXPECT_EQ(2 * (10 + own + 30 + 3), plunder[0].value);
    EXPECT_EQ(9, plunder[1].key1);
    // Fund 1 gives 200 * 50 / 100 = 100 and fund 2 gives 100 * 10 / 100 = 10. Both rules credit
    // fund 9, so they end up in one entry.
    EXPECT_EQ(110, plunder[1].value);
    EXPECT_EQ(0, plunder[1].type);

    // Without record 1 both previews answer 0.
    tables.write("RankingScrambleInfo.dat", std::vector<Config::RankingScrambleInfo>{});
    engage()->Engage_Set_canRobReputation(0, out1, out2);
    EXPECT_EQ(0, out1);
    EXPECT_EQ(0, out2);
    Config::setServices(nullptr);
}

TEST(ForceBattles, RequestsAndTheirAnswers)
{
    RecordingFixture f;
    // Each row pairs a call with the message id and payload expected from it. The first row
    // matters later as well: its camp 3 is what the 159 with code 0 applies further down.
    expectRequests(f.net, {
        {[] { engage()->Engage_Set_changeCampID(3); }, 158, Wire().u32(3)},
        {[] { engage()->Engage_Set_CZ_MatchForceBattle_Req(2); }, 249, Bytes {2}},
        {[] { engage()->Engage_Set_CZ_ForceBattle_Req(900); }, 254, Wire().u32(900)},
        {[] { engage()->Engage_Set_CA_QueryForceBattleRankList_Req(); }, 514, {}},
        {[] { engage()->Engage_Set_CG_QueryForceBattleRank_Req(); }, 516, {}},
        {[] { engage()->Engage_Set_CZ_QueryForceBattleReport_Req(); }, 518, {}},
        {[] { engage()->Engage_Set_LoadScrambleRecords_Req(); }, 2, {}},
    });

    // The server sets camp 2 directly, while the change to 3 asked for above is still unanswered.
    ASSERT_TRUE(inject(146, Wire().u32(2)));
    EXPECT_EQ(2, engage()->Engage_Set_getCampID());
    ASSERT_TRUE(inject(159, Wire().u16(1))); // failed: the old camp stays
    EXPECT_EQ(2, engage()->Engage_Set_getCampID());
    EXPECT_EQ(0, f.sink.last(1116)->value);
    EXPECT_EQ(16, f.sink.last(1116)->space);
    // 159 carries a code but no camp, so the 3 must come from the earlier request. Neither the 146
    // nor the failed 159 in between has dropped it.
    ASSERT_TRUE(inject(159, Wire().u16(0)));
    EXPECT_EQ(3, engage()->Engage_Set_getCampID());

    f.sink.events.clear();
    // The failed answer still carries the number 40, which must not reach the stored rank.
    ASSERT_TRUE(inject(394, Wire().u16(5).u32(40)));
    EXPECT_EQ((std::vector<uint16_t>{1090}), f.sink.types()); // never 1082
    EXPECT_EQ(0u, engage()->getForceRank());
    ASSERT_TRUE(inject(394, Wire().u16(0).u32(40)));
    EXPECT_EQ((std::vector<uint16_t>{1090, 1090, 1082}), f.sink.types());
    EXPECT_EQ(40u, engage()->getForceRank());
    // 467 updates the same rank as 394, so the later of the two messages counts.
    ASSERT_TRUE(inject(467, Wire().u16(0).u32(41)));
    EXPECT_EQ(41u, engage()->getForceRank());

    ASSERT_TRUE(inject(248, Wire().u16(0).u8(2).u32(1).u8(2).u8(3).u32(4).str("Uma").u32(6).u8(1).u32(7).u8(0).u8(0)
                                .u32(0).str("Vic").u32(0).u8(0)));
    ASSERT_TRUE(inject(248, Wire().u16(3).u8(0))); // failed: the list stays
    EXPECT_EQ(2u, engage()->getForceMatchInfoSize());
    std::vector<Tarvik::TinyBinary> out;
    engage()->Engage_Set_getForceMatchInfo(1, out);
    ASSERT_EQ(7u, out.size());
    EXPECT_EQ(4u, out[6].getSize()); // the flag as four bytes
    // Positions count from 1, so 0 lies below the range, 3 is one past the two matches, and 65535
    // is the largest value the type holds. The report list is still empty here, so it adds nothing
    // for these positions.
    for (uint16_t n : {uint16_t(0), uint16_t(3), uint16_t(65535)}) {
        out.clear();
        engage()->Engage_Set_getForceMatchInfo(n, out);
        engage()->Engage_Set_getForceBattleReportInfo(n, out);
        EXPECT_TRUE(out.empty()) << n;
    }

    // Two rank lists share id 5: each with an entry n gives one.
    ASSERT_TRUE(inject(517, Wire().u16(0).u8(2).u32(5).u32(300).u8(2).str("W").u32(1).u8(2).u8(3).u32(4).str("X").u32(1)
                                .u8(2).u8(3).u32(4).u32(5).u32(301).u8(1).str("Y").u32(1).u8(2).u8(3).u32(4)));
    // Where an id is shared, the score and size come from the first list, 300 with two entries,
    // and not from the second with 301. The unknown id 6 gives 0.
    EXPECT_EQ(300u, engage()->Engage_Set_getForceBattleScore(5));
    EXPECT_EQ(2u, engage()->Engage_Set_getForceBattleRankInfoSize(5));
    EXPECT_EQ(0u, engage()->Engage_Set_getForceBattleScore(6));
    out.clear();
    engage()->Engage_Set_getForceBattleRankInfo(5, 1, out);
    // An entry adds five values. Position 1 exists in both lists, which makes ten; position 2
    // exists just in the first, which makes five.
    EXPECT_EQ(10u, out.size());
    out.clear();
    engage()->Engage_Set_getForceBattleRankInfo(5, 2, out);
    EXPECT_EQ(5u, out.size());

    ASSERT_TRUE(inject(519, Wire().u16(0).u8(1).u32(1).str("Zed").str("Amy").u32(2)));
    EXPECT_EQ(1u, engage()->getForceBattleReportSize());
    out.clear();
    engage()->Engage_Set_getForceBattleReportInfo(1, out);
    EXPECT_EQ(4u, out.size());
    // Everything since the events were cleared, in order of arrival. Both 248 messages are
    // announced by 1089, including the failed one that left the match list as it was.
    EXPECT_EQ((std::vector<uint16_t>{1090, 1090, 1082, 1091, 1089, 1089, 1092, 1093}), f.sink.types());

    // Camp, rank, match list and rank lists all hold values at this point, so the zeros below show
    // that init clears each of them.
    engage()->init();
    EXPECT_EQ(0, engage()->Engage_Set_getCampID());
    EXPECT_EQ(0u, engage()->getForceRank());
    EXPECT_EQ(0u, engage()->getForceMatchInfoSize());
    EXPECT_EQ(0u, engage()->Engage_Set_getForceBattleRankInfoSize(5));
}

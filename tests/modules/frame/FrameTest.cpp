/*
 * Pins down the plumbing that the game modules share: the text key of a result code, the order in
 * which modules are initialised and updated, what a request looks like once sent, and how events
 * and handlers are routed. The fixtures stand in for the outer ends, so requests land in
 * f.net.sent and events in seams.sink.events, where the tests read them back. Modules and table
 * readers are reached through getInstance or create and outlive a single test, so the hint rows
 * loaded here are dropped again at the end.
 */
#include <gtest/gtest.h>

#include "framework/service/ProtocolVersion.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/city/City_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/battle/Competition_Set.h"
#include "modules/ranking/Ranking_Set.h"
#include "modules/cards/Unit_Set.h"
#include "script/timer/KDTimer_Set.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

static_assert(Proto::ERROR_USERORPASS == 12 && Proto::ERROR_CONFIG == 46 && Proto::ERROR_FORMAT == 70 &&
                  Proto::ERROR_ADMIN == 73,
              "result codes follow the server's numbering");

TEST(ResultCodes, KeysOfTheNameTable)
{
    // Several codes may share one key, as -2 and -9 do, while a code without a name puts its own
    // number into the key, sign included: -3 gives unknown_error_-3.
    const std::pair<int, const char*> cases[] = {
        {0, "result_success"},           {-2, "error_tarvik_remote"},        {-9, "error_tarvik_remote"},
        {-16, "error_tarvik_host"},      {-17, "error_tarvik_timeout"},      {-15, "error_tarvik_netblock"},
        {12, "error_proto_userpass"},    {46, "error_proto_config"},         {5, "error_proto_expired"},
        {70, "error_proto_format"},      {-500001, "error_custom_system_release"},
        {7, "unknown_error_7"},          {-3, "unknown_error_-3"},           {598, "unknown_error_598"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resultCodeKey(c.first), c.second) << c.first;
}

TEST(GameModules, InitAndUpdateOrders)
{
    EXPECT_EQ(GameModules::initOrder(),
              (std::vector<std::string>{"Login_Set", "Competition_Set", "Produce_Set", "Property_Set", "Town_Set",
                                        "Unit_Set", "Social_Set", "Quest_Set", "Engage_Set", "KDTimer_Set",
                                        "Novice_Set", "Ranking_Set", "Hint_Set", "Chat_Set"}));
    // City_Set is updated but has no place in the init order, and Social_Set, initialised before
    // Quest_Set, is updated after Engage_Set. The comparison covers order as well as membership,
    // so moving a module breaks it.
    EXPECT_EQ(GameModules::updateOrder(),
              (std::vector<std::string>{"Login_Set", "Competition_Set", "City_Set", "Produce_Set", "Property_Set",
                                        "Unit_Set", "Quest_Set", "Engage_Set", "Social_Set", "Novice_Set"}));
    // The reset drops the named timers of the session before.
    KDTimer_Set* timers = KDTimer_Set::getInstance();
    timers->StartOneTimer("quest", false, 1000);
    timers->Tick(0);
    ASSERT_TRUE(timers->TimeIsExist("quest"));
    GameModules::initAll();
    EXPECT_FALSE(timers->TimeIsExist("quest"));
}

TEST(Requests, AnEmptyRequestIsTheHeaderAloneAndAnOversizedListSendsNothing)
{
    RecordingFixture f;
    ModuleRequest::sendEmpty(Proto::CL_LISTPLAYER_REQ);
    ASSERT_EQ(f.net.sent.size(), 1u);
    EXPECT_EQ(f.net.sent[0].size, 4u);
    EXPECT_TRUE(f.net.sent[0].payload.empty());

    // 256 entries are one more than an eight-bit count can express. The builder drops the whole
    // request, so the list of sent messages still holds just the empty one from above.
    std::vector<uint8_t> tooMany(256, 1);
    ModuleRequest::build(999, [&](Tarvik::Message& m) { m << tooMany; });
    EXPECT_EQ(f.net.sent.size(), 1u);
}

TEST(CustomEvents, EachModuleRaisesIntoItsSpaceWithItsParameters)
{
    ModuleSeams seams;
    std::vector<Tarvik::TinyBinary> args(2);
    args[0].setData(1, "a");
    GameEvents::ParamMap params;
    params["who"].setData(2, "me");

    Login_Set::getInstance()->Login_Set_processLoginCustomEvent(5, args, params);
    City_Set::getInstance()->City_Set_processCityCustomEvent(6, args, params);
    Engage_Set::getInstance()->Engage_Set_processCustomEvent(7, args, params);
    Unit_Set::getInstance()->Unit_Set_processCardCustomEvent(8, args, params);
    Competition_Set::getInstance()->Competition_Set_processCompetitionEffectCustomEvent(9, args, params);

    // Five calls give six events: the battle effect is raised twice, into spaces 3 and 18, with
    // the same type 1062 and number 9.
    struct Want {
        int space;
        uint16_t type;
        int32_t number;
    } want[] = {{0, 1037, 5}, {11, 1095, 6}, {15, 1086, 7}, {9, 1071, 8}, {3, 1062, 9}, {18, 1062, 9}};
    ASSERT_EQ(seams.sink.events.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(seams.sink.events[i].space, want[i].space) << i;
        EXPECT_EQ(seams.sink.events[i].type, want[i].type) << i;
        EXPECT_EQ(seams.sink.events[i].value, want[i].number) << i;
        EXPECT_EQ(seams.sink.events[i].params.at("who"), "me") << i;
    }
    // The arguments are read back from the module that raised the event, not from the event.
    EXPECT_EQ(Login_Set::getInstance()->getCustomEventArgs(), args);
    EXPECT_EQ(Unit_Set::getInstance()->getCustomEventArgs(), args);
}

TEST(Handlers, ALaterRegistrationOfAnIdReplacesTheEarlier)
{
    // The login module's 0xFFFC handler is installed after the framework's own.
    Tarvik::CommandFactory table;
    table.registerCommands(typeid(NetMessage));
    EXPECT_NE(table.getCommand(Tarvik::MSG_PROTOCOL_VERSION_NTF), &Tarvik::ProtocolVersion::onProtocolVersionNtf);
    Tarvik::Message empty = gatewaysim::makeMessage(Tarvik::MSG_PROTOCOL_VERSION_NTF, {});
    EXPECT_TRUE(table.getCommand(Tarvik::MSG_PROTOCOL_VERSION_NTF)(nullptr, empty));
}

} // namespace

#include "config/codec/WriteArchive.h"
#include "config/texts.h"
#include "modules/tutorial/Hint_Set.h"

namespace {

TEST(Hints, ARowRaisesOneEventPerValueAndAnUnknownNameNothing)
{
    ModuleSeams seams;
    ClientHintInfoReader* hints = Tarvik::Module<ClientHintInfoReader>::create();
    Config::ClientHintInfo none, three;
    none.id = 1;
    none.name.setString("quiet");
    three.id = 2;
    three.name.setString("loud");
    three.values = {4, 1, 9};
    std::string table = Config::Codec::writeTable(std::vector<Config::ClientHintInfo>{none, three});
    ASSERT_TRUE(hints->load(table.data(), table.size(), "ClientHintInfo.dat"));
    // processErrorhint looks rows up by name, so the index has to be built from the records after
    // the load and before the first hint.
    hints->rebuildNameIndex(hints->records());

    Hint_Set* hint = Hint_Set::getInstance();
    hint->processErrorhint("missing");
    hint->processErrorhint("quiet", std::vector<std::string>{"a"});
    EXPECT_TRUE(seams.sink.events.empty());
    hint->processErrorhint("loud");
    ASSERT_EQ(seams.sink.types(), (std::vector<uint16_t>{1111, 1111, 1111}));
    // The value 4 serves both as the event's space and as its value.
    EXPECT_EQ(seams.sink.events[0].space, 4);
    EXPECT_EQ(seams.sink.events[0].value, 4);
    EXPECT_EQ(seams.sink.events[2].value, 9);
    // The reader outlives the test, so its rows and the index over them are dropped together.
    hints->clearData();
    hints->clearNameIndex();
}

} // namespace

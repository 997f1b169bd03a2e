#pragma once
// How the modules raise events into the script spaces. A module names the
// space (controller id), the event type (1000-1124) and the payload; the sink
// installed at start-up builds the event message and delivers it through the
// script controller, synchronously. Tests install a recording sink.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/stream/TinyBinary.h"

namespace GameEvents {

enum class Payload : uint8_t { NONE, INT, BOOL };

// Named serialised parameters of a custom event.
typedef std::map<std::string, Tarvik::TinyBinary> ParamMap;

class Sink {
public:
    virtual ~Sink() = default;
    virtual void raise(int space, uint16_t type, Payload payload, int32_t value) = 0;
    // An event of three numbers (the battle's template action).
    virtual void raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c)
    {
        (void)b;
        (void)c;
        raise(space, type, Payload::INT, a);
    }
    // Pushes params as the current message parameters, raises the event with
    // the number, pops them after delivery.
    virtual void raiseCustom(int space, uint16_t type, int32_t number, const ParamMap& params) = 0;
    // The battle-effect form: inside a delayed-task group of that name, the
    // event goes to each space in turn (the parameters pushed once); then the
    // queue priority is reset.
    virtual void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                                    const ParamMap& params, const char* groupName)
    {
        (void)groupName;
        for (int space : spaces)
            raiseCustom(space, type, number, params);
    }
};

// Null drops every event (before start-up wiring).
void setSink(Sink* sink);
Sink* getSink();

void raise(int space, uint16_t type);
void raiseInt(int space, uint16_t type, int32_t value);
void raiseBool(int space, uint16_t type, bool value);
void raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c);
void raiseCustom(int space, uint16_t type, int32_t number, const ParamMap& params);
void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number, const ParamMap& params,
                        const char* groupName);

} // namespace GameEvents

// Script spaces (controller ids) the modules address.
namespace Space {
enum : int {
    LOGIN = 0, SDK_NOTICE = 1, BATTLE = 2, EFFECT_A = 3, ERROR_HINT = 4, PAYMENT = 6, CARD = 9, CITY = 11, LOTTERY = 14,
    SCRAMBLE = 15, SCRAMBLE_UI = 16, EFFECT_B = 18, CUSTOM_DATA = 19, RANKING = 23, CHAT = 25
};
}

// Event types raised by the modules of the login road.
namespace Ev {
enum : uint16_t {
    CoolDownComplete = 1012,
    InviteFriendResult = 1016,
    BeInviteFriendResult = 1017,
    AddFriendResult = 1018,
    DeleteFriendResult = 1019,
    RefuseAddFriend = 1020,
    QueryFriendResult = 1021,
    SendActionResult = 1022,
    ReceivalActionResult = 1023,
    QueryPlayerFormationInfoResult = 1024,
    FriendMayBeInviteResult = 1025,
    RequestPlayerIDResult = 1026,
    RequestPlayerInfoResult = 1027,
    QueryRankListDailyResult = 1031,
    QuerySelfRankDailyResult = 1032,
    UpdatFirstGoods = 1033,
    RequestLotteryResetResult = 1035,
    RequestQueryLotteryResult = 1036,
    LoginCustomEventId = 1037,
    FailedLogin = 1038,
    SucceedEnterGame = 1039,
    SucceedLoadData = 1040,
    ReturnLogin = 1041,
    CreatePlayer = 1042,
    FailedCreatePlayer = 1043,
    LoginFailScrambleContendLocked = 1044,
    ServerConnect = 1045,
    ServiceOffline = 1046,
    CreateAccountSuccess = 1047,
    Logout = 1048,
    LoadingServerListFinished = 1049,
    TemplateProcessCompetitionAction = 1051,
    InitiativeProcessCompetitionModel = 1052,
    CompetitionStart = 1053,
    CompetitionOver = 1054,
    RoleCompetitionMove = 1055,
    CompetitionTurnBegin = 1056,
    RoleCompetitionAttrAdd = 1057,
    CompetitionActionBegin = 1058,
    ProcessCompetitionAction = 1059,
    CompetitionActionEnd = 1060,
    CompetitionEffectPlaying = 1061,
    CompetitionEffectCustomMessage = 1062,
    FormationUpdate = 1063,
    FormationUpdateFinish = 1064,
    ChapterLevelChallengeFail = 1065,
    EnemyFormationUpdate = 1066,
    ManualAbsorbeCapsuleSucceed = 1067,
    AutolAbsorbeCapsuleSucceed = 1068,
    GetNewCard = 1069,
    MultipleAbsorbeCapsuleSucceed = 1070,
    CardCustomEventId = 1071,
    CapsuleFacutlyTrainUpdate = 1072,
    ManualAbsorbeCapsuleLost = 1073,
    ResetCapsuleResult = 1074,
    FundToCapsuleExp = 1075,
    MatchScrambleTargetSucceed = 1076,
    MatchScrambleTargetFailed = 1077,
    ScrambleChallengeEnemyFormationUpdate = 1078,
    ScramblePhaseTargetStatusUpdate = 1079,
    FailedChallengeForBattle = 1080,
    DiscardScrambleTarget = 1081,
    StartPrepareBattle = 1082,
    LoadReplayResult = 1083,
    PrepareBattleEnd = 1084,
    LoadScrambleRecord = 1085,
    ScrambleChallengeCustomEventId = 1086,
    LoadFundRanking = 1087,
    BeingAttacked = 1088,
    MatchForceBattle = 1089,
    ForceBattle = 1090,
    QueryForceBattleRank = 1091,
    QueryForceBattleRankList = 1092,
    QueryForceBattleReport = 1093,
    LoadCompetitionTargetRankingAndCampID = 1113,
    LoadCompetitionTargetPlayerCampIDByPlayerID = 1114,
    LoadCompetitionTargetPlayerDetailByPlayerID = 1115,
    ChangeCampResult = 1116,
    FundUpdate = 1094,
    CityCustomEventId = 1095,
    RolePropertryUpdate = 1109,
    ProduceLineNotEnough = 1106,
    ProduceLineCompleted = 1107,
    ProduceLineStatusChanged = 1108,
    ErrorHint = 1111,
    CraftUpdate = 1110,
    BlackMarketGoods = 1013,
    SystemBrd = 1014,
    ReceiveChatMessage = 1028,
    PrivateChatMessageResult = 1029,
    IsPlayerOnline = 1030,
    PlayerSendProposalResult = 1034,
    UpdateClientCustomDataResult = 1015,
    ExchangeRedeemCode = 1117,
    HorvuPayResult = 1120,
    HorvuLogoutResult = 1118,
    HorvuLoginResult = 1119,
    HorvuApplyPHPLoginInfo = 1121,
    HorvuSDKonCreateSuccess = 1122,
    HorvuLogoutToLoginResult = 1123,
    ApplyLiginNoticeResult = 1124,
};
}

// Cross-space messages and message parameters.
#include "script/param/QuiraMessageParamManager_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/message/QuiraMessageTargets.h"

using Tarvik::TinyBinary;

namespace {

// Returns the map by value, so a delayed task can hold its own copy while the manager's current
// list moves on.
QuiraParamMap backList() { return QuiraMessageParamManager_Set::getInstance()->getCurBackList(); }

// A delayed send: the back list is taken at the call, not when the task runs.
template <QuiraMessageTarget Target> class SendMessageDelayTask : public FDelayTask {
public:
    // The base class gets a null second argument because the work is done in the InitDelayTask
    // override. Values and parameters are taken by value and moved into members, so the task does
    // not depend on the script call that created it.
    SendMessageDelayTask(float delay, int eventId, std::vector<TinyBinary> values, QuiraParamMap params)
        : FDelayTask(delay, nullptr), m_eventId(eventId), m_values(std::move(values)), m_params(std::move(params))
    {
    }
    void InitDelayTask(float now) override
    {
        (void)now;
        // The whole job is this one call. FINISHED is set straight after it, so the task has no
        // later step and does not repeat the message.
        Target(m_eventId, m_values, m_params);
        SetTaskStatus(FINISHED);
    }

private:
    int m_eventId;
    std::vector<TinyBinary> m_values;
    QuiraParamMap m_params;
};

// Body shared by the delayed stubs. It reads its own arguments from the Lua stack, in the order
// delay, event id, values, and returns 0 because the script gets no result.
template <QuiraMessageTarget Target> int delayedSend(lua_State* L, const char* name)
{
    return quiraGuardedCall(L, name, [L]() -> int {
        int delay = 0, eventId = 0;
        std::vector<TinyBinary> values;
        QuiraInputStack in(L);
        in >> delay >> eventId >> values;
        // The delay is cast to float before the division, so a delay of half KDTIME_PRECISION
        // becomes 0.5 and is not cut to zero. backList() is evaluated here, which fixes the
        // parameters at the time of the call.
        FDelayTask* task = new SendMessageDelayTask<Target>(static_cast<float>(delay) / KDTIME_PRECISION, eventId,
                                                            std::move(values), backList());
        // The task is allocated with new and not deleted here. After this line it belongs to the
        // queue, so the pointer must not be used again in this function.
        DelayTaskGroupManage::getInstance()->queueTask(task);
        return 0;
    });
}

} // namespace

using SendMessageForUIDelayTask = SendMessageDelayTask<&quiraSendToUI>;
using SendMessageToCardDelayTask = SendMessageDelayTask<&quiraSendToCard>;
using SendMessageToCityDelayTask = SendMessageDelayTask<&quiraSendToCity>;
using SendMessageToLoginDelayTask = SendMessageDelayTask<&quiraSendToLogin>;
using SendMessageToScrambleChallengeDelayTask = SendMessageDelayTask<&quiraSendToScrambleChallenge>;
using SendMessageForCompetitionEffectDelayTask = SendMessageDelayTask<&quiraSendToCompetitionEffect>;

// Makes two script functions for one target. The direct one sends at once and gets its stub from
// QUIRA_API; the delayed one is itself an l_ stub, so it has no r_ function.
#define QUIRA_SEND(Name, DelayName, Target)                                                                         \
    void r_##Name(lua_State* L, const int& eventId, const std::vector<TinyBinary>& values)                      \
    {                                                                                                            \
        (void)L;                                                                                                 \
        Target(eventId, values, backList());                                                                     \
    }                                                                                                            \
    QUIRA_API(Name)                                                                                              \
    int l_##DelayName(lua_State* L) { return delayedSend<&Target>(L, #DelayName); }

// Both names are written out because they don't follow one pattern: the delayed partner of
// SendMessageToUI is SendMessageForUIDelay, and the competition effect pair changes To into For as
// well.
QUIRA_SEND(SendMessageToUI, SendMessageForUIDelay, quiraSendToUI)
QUIRA_SEND(SendMessageToCard, SendMessageToCardDelay, quiraSendToCard)
QUIRA_SEND(SendMessageToCity, SendMessageToCityDelay, quiraSendToCity)
QUIRA_SEND(SendMessageToLogin, SendMessageToLoginDelay, quiraSendToLogin)
QUIRA_SEND(SendMessageToScrambleChallenge, SendMessageToScrambleChallengeDelay, quiraSendToScrambleChallenge)
QUIRA_SEND(SendMessageToCompetitionEffect, SendMessageForCompetitionEffectDelay, quiraSendToCompetitionEffect)
#undef QUIRA_SEND

TinyBinary r_GetMessageParam(lua_State* L, const char* const& name)
{
    (void)L;
    return QuiraMessageParamManager_Set::getInstance()->getMessageParam(name);
}
QUIRA_API(GetMessageParam)

void r_SetMessageParam(lua_State* L, const char* const& name, const TinyBinary& value)
{
    (void)L;
    QuiraMessageParamManager_Set::getInstance()->setMessageParam(name, value);
}
QUIRA_API(SetMessageParam)

void r_CloneAllMessageParam(lua_State* L)
{
    (void)L;
    QuiraMessageParamManager_Set::getInstance()->cloneAllMessageParam();
}
QUIRA_API(CloneAllMessageParam)

namespace {
// Each of these masks contains type 0 plus the types that belong to its target, so a type 0 space
// is registered for every send function.
constexpr QuiraSpaceMask kCard = qsType(0) | qsType(5);
constexpr QuiraSpaceMask kCity = qsType(0) | qsType(6);
constexpr QuiraSpaceMask kLogin = qsType(0) | qsType(1);
constexpr QuiraSpaceMask kScramble = qsType(0) | qsType(8);
constexpr QuiraSpaceMask kEffect = qsType(0) | qsType(2) | qsType(3);
#define E(Name, Mask) {#Name, Mask, &l_##Name}
// The direct and the delayed form of a target carry the same mask. Change both together, or a
// space could send a message one way and not the other.
const QuiraApiEntry kMessages[] = {
    E(SendMessageToUI, QS_ALL),
    E(SendMessageForUIDelay, QS_ALL),
    E(SendMessageToCard, kCard),
    E(SendMessageToCardDelay, kCard),
    E(SendMessageToCity, kCity),
    E(SendMessageToCityDelay, kCity),
    E(SendMessageToLogin, kLogin),
    E(SendMessageToLoginDelay, kLogin),
    E(SendMessageToScrambleChallenge, kScramble),
    E(SendMessageToScrambleChallengeDelay, kScramble),
    E(SendMessageToCompetitionEffect, kEffect),
    E(SendMessageForCompetitionEffectDelay, kEffect),
    E(GetMessageParam, QS_ALL),
    E(SetMessageParam, QS_ALL),
    E(CloneAllMessageParam, QS_ALL),
};
#undef E
} // namespace

const QuiraApiTable& messageApiTable()
{
    // The function-local static is set up once, on the first call, and later calls return the same
    // object.
    static const QuiraApiTable table = QUIRA_API_TABLE("message", kMessages);
    return table;
}

// Battle playback's store of notifications, its frame tick and pacing, and the unit and
// model queries the battle scripts make between steps.
#include "modules/battle/Competition_Set.h"

#include <algorithm>

#include "config/cards/stars.h"
#include "config/templates.h"
#include "config/texts.h"
#include "modules/battle/CompetitionTables.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/quest/Quest_Set.h"
#include "script/api/CommonLog.h"
#include "script/param/QuiraMessageParamManager_Set.h"
#include "script/task/DelayTaskGroupManage.h"

namespace {

// Turns script milliseconds into playback waiting time: callers multiply ms / 1000 by it, and
// Competition_Set_getCompetitionCustomTime divides by it to get back. With a factor of 0.5, 1000
// ms is held as 0.5.
float speedFactor() { return DelayTaskGroupManage::getInstance()->getCurCompetitionAccelerate(); }

void trace(const std::string& text) { r_CommonLog(nullptr, text.c_str()); }

using Tarvik::reader;

// Accepts the unchecked result of unit(), so a missing unit, a missing reader and a missing record
// can all be handled by the caller's one test for an empty pointer.
std::shared_ptr<const Config::UnitAppearanceInfo> appearanceOf(const Proto::ObjectInCompetition* u)
{
    UnitAppearanceInfoReader* looks = reader<UnitAppearanceInfoReader>();
    if (u == nullptr || looks == nullptr)
        return nullptr;
    return looks->getItem(u->appearanceId, true);
}

} // namespace

Competition_Set::Competition_Set() = default;

// Forgets the stored battle and the live units. The formation ids, the self group and the speed
// multiple keep their values.
void Competition_Set::init()
{
    clearLogs();
    m_receive = 0;
    m_playing = false;
    m_paused = false;
    m_wait = 0;
    m_step = 0;
    m_turn = 0;
    m_skill = -1;
    m_model = -1;
    m_modelImplement = -1;
    m_units.clear();
    m_prepareEndPending = false;
}

void Competition_Set::clearLogs()
{
    // Replacing the whole struct empties the per-kind maps together with kindOfStep, so no step
    // number can still point at a notification that is gone.
    m_logs = Logs();
}

// --- receiving

void Competition_Set::traceReceived(const char* name) const
{
    trace(std::to_string(m_receive) + "," + name);
}

// The trace comes before keep() because keep() advances the counter; the traced number is
// therefore the step the notification is kept under.
template <class Log, class T>
void Competition_Set::store(Log& log, LogKind kind, const T& notification, const char* name)
{
    traceReceived(name);
    keep(log, kind, notification);
}

// Files the notification under the current counter, notes its kind for that step, then advances.
// After onBegin the counter is 2, so a situation goes to situation[2], kindOfStep[2] becomes
// LOG_SITUATION and the counter moves to 3.
template <class Log, class T>
void Competition_Set::keep(Log& log, LogKind kind, const T& notification)
{
    log[m_receive] = notification;
    // A negative counter would turn into a huge index once cast to size_t.
    if (m_receive >= 0) {
        // Skipped steps are filled with LOG_BEGIN. When a battle's begin is kept at step 1 the
        // vector grows from 0 to 2 entries, and entry 0 is such a filler with no notification in
        // the begin map.
        if ((size_t)m_receive >= m_logs.kindOfStep.size())
            m_logs.kindOfStep.resize((size_t)m_receive + 1, LOG_BEGIN);
        m_logs.kindOfStep[(size_t)m_receive] = kind;
    }
    // The counter is always one past the step just stored, which is why update() plays only while
    // m_step is below it.
    ++m_receive;
}

// Not a playback step: the ids are overwritten at once and the counter does not move. onBegin
// leaves them alone, so they may arrive before the battle begins.
void Competition_Set::onFormationInfo(const Proto::P_PC_CompetitionFormationInfo_Ntf& n)
{
    traceReceived("P_PC_CompetitionFormationInfo_Ntf");
    m_selfFormation = n.selfFormationId;
    m_targetFormation = n.targetFormationId;
}

void Competition_Set::onBegin()
{
    // Traced with the counter the message found, before it starts a new log.
    traceReceived("P_PC_CompetitionBegin_Ntf");
    // A preparation end still pending from the previous battle is dropped, so update() does not
    // raise PrepareBattleEnd for it during the new one.
    m_prepareEndPending = false;
    clearLogs();
    m_receive = 1;
    // Uses keep() rather than store(), since the message has already been traced. The begin lands
    // on step 1 and leaves the counter at 2.
    keep(m_logs.begin, LOG_BEGIN, Proto::P_PC_CompetitionBegin_Ntf());
}

void Competition_Set::onSituation(const Proto::P_PC_CompetitionSituation_Ntf& n)
{
    store(m_logs.situation, LOG_SITUATION, n, "P_PC_CompetitionSituation_Ntf");
}

void Competition_Set::onAffair(const Proto::P_PC_CompetitionAffair_Ntf& n)
{
    store(m_logs.affair, LOG_AFFAIR, n, "P_PC_CompetitionAffair_Ntf");
}

void Competition_Set::onEffects(const Proto::P_PC_CompetitionEffects_Ntf& n)
{
    store(m_logs.effects, LOG_EFFECTS, n, "P_PC_CompetitionEffects_Ntf");
}

void Competition_Set::onAffairEnd(const Proto::P_PC_CompetitionAffairEnd_Ntf& n)
{
    store(m_logs.affairEnd, LOG_AFFAIR_END, n, "P_PC_CompetitionAffairEnd_Ntf");
}

void Competition_Set::onTimeScale(const Proto::P_PC_CompetitionTimeScale_Ntf& n)
{
    store(m_logs.timeScale, LOG_TIME_SCALE, n, "P_PC_CompetitionTimeScale_Ntf");
}

void Competition_Set::onResult(const Proto::P_PC_CompetitionResult_Ntf& n)
{
    store(m_logs.result, LOG_RESULT, n, "P_PC_CompetitionResult_Ntf");
}

void Competition_Set::onEnd()
{
    store(m_logs.end, LOG_END, Proto::P_PC_CompetitionEnd_Ntf(), "P_PC_CompetitionEnd_Ntf");
    // update() polls this flag and raises PrepareBattleEnd once the quest countdown has run out.
    m_prepareEndPending = true;
}

void Competition_Set::onActionBegin(const Proto::P_PC_CompetitionActionBegin_Ntf& n)
{
    store(m_logs.actionBegin, LOG_ACTION_BEGIN, n, "P_PC_CompetitionActionBegin_Ntf");
}

// The entry stored here also opens playback: update() plays no step while the actionEnd log is
// empty.
void Competition_Set::onActionEnd()
{
    store(m_logs.actionEnd, LOG_ACTION_END, Proto::P_PC_CompetitionActionEnd_Ntf(), "P_PC_CompetitionActionEnd_Ntf");
}

// --- the frame tick

void Competition_Set::update(float dt)
{
    // A countdown that lands exactly on 0 ends the preparation too.
    if (m_prepareEndPending && Quest_Set::getInstance()->getPrepareCountdown() <= 0) {
        // Cleared before the raise so the event goes out once per stored end, and so a handler
        // that sets the flag again is not overruled. This check stands above the playback return
        // and thus works while paused or stopped.
        m_prepareEndPending = false;
        GameEvents::raise(Space::SCRAMBLE, Ev::PrepareBattleEnd);
    }
    if (!m_playing || m_logs.actionEnd.empty() || m_paused)
        return;
    // Custom times run down only while playback runs, and stop at 0 instead of going negative.
    for (auto& entry : m_customTimes)
        entry.second = std::max(0.0f, entry.second - dt);
    m_wait -= dt;
    // Once the step reaches the receive counter nothing is left to play this
    // frame; without that bound, empty steps would run for ever in one frame.
    while (m_playing && m_wait <= 0 && !m_paused && m_step < m_receive) {
        // Drops the overshoot, because scripts add their delays to m_wait during the step. With
        // 0.25 left and a dt of 0.5 the wait is -0.25; kept, it would shorten the next delay by
        // that much.
        m_wait = 0;
        // Scripts run in here and may pause, stop or add waiting time, so the loop tests all of
        // its conditions again after each step.
        Competition_Set_next();
        runScheduledModelEvents(dt);
    }
}

// Takes dt off every scheduled event and raises those that drop below 0, in the order they were
// scheduled. A delay of exactly 0 stays for the next call.
void Competition_Set::runScheduledModelEvents(float dt)
{
    for (BespokeProcessInfo& e : m_pendingModelEvents)
        m_activeModelEvents.push_back(std::move(e));
    m_pendingModelEvents.clear();
    // A model event may schedule more; those wait in the pending list.
    std::vector<BespokeProcessInfo> active;
    // Events are raised from a local list, so handlers can schedule more without invalidating the
    // entry being raised.
    active.swap(m_activeModelEvents);
    std::vector<BespokeProcessInfo> keep;
    for (BespokeProcessInfo& e : active) {
        e.delay -= dt;
        if (e.delay < 0)
            raiseModelEvent(e);
        else
            keep.push_back(std::move(e));
    }
    // Picks up events that a nested call left in the member list while handlers ran; the swap
    // below would otherwise lose them.
    for (BespokeProcessInfo& e : m_activeModelEvents)
        keep.push_back(std::move(e));
    m_activeModelEvents.swap(keep);
}

// Fills only the eight context fields; delay, implement id, args and params keep their defaults.
// loadContext must read back the same fields, so a new one has to be added to both.
Competition_Set::BespokeProcessInfo Competition_Set::currentContext() const
{
    BespokeProcessInfo c;
    c.skillId = m_skill;
    c.skillCaster = m_skillCaster;
    c.targetKind = m_targetKind;
    c.targetSlot = m_targetSlot;
    c.targetY = m_targetY;
    c.skillLevel = m_skillLevel;
    c.modelId = m_model;
    c.modelImplement = m_modelImplement;
    return c;
}

void Competition_Set::loadContext(const BespokeProcessInfo& c)
{
    m_skill = c.skillId;
    m_skillCaster = c.skillCaster;
    m_targetKind = c.targetKind;
    m_targetSlot = c.targetSlot;
    m_targetY = c.targetY;
    m_skillLevel = c.skillLevel;
    m_model = c.modelId;
    m_modelImplement = c.modelImplement;
}

// Runs a delayed event as if its own skill, target and model were current, then puts back those of
// the step being played. The getters scripts call meanwhile answer for the event.
void Competition_Set::raiseModelEvent(const BespokeProcessInfo& entry)
{
    BespokeProcessInfo saved = currentContext();
    loadContext(entry);
    int model = 0;
    // Without an implement record the event is dropped silently, which is what happens to every
    // event while no tables are installed.
    if (CompetitionTables::current().implementModel((int)entry.modelImplementId, model)) {
        m_model = model;
        // The promoter and the args are not part of the saved context, so they keep this event's
        // values after it has been handled.
        m_eventPromoter = m_skillCaster;
        m_modelEventArgs = entry.args;
        GameEvents::raiseCustom(Space::BATTLE, Ev::InitiativeProcessCompetitionModel, model, entry.params);
    }
    loadContext(saved);
}

// --- playback controls

void Competition_Set::Competition_Set_play()
{
    // Rewinds to step 0 but leaves the logs and the receive counter, so a stored battle can be
    // played again from its start.
    m_playing = true;
    m_paused = false;
    m_wait = 0;
    m_step = 0;
    m_units.clear();
    m_turn = 0;
    m_skill = -1;
    m_skillCaster = -1;
}

void Competition_Set::Competition_Set_setMultipleSpeed(int n)
{
    // Also keeps the division below away from zero.
    if (n <= 0)
        return;
    m_speedMultiple = n;
    // Shortens only the wait already running: 2.0 left with n = 2 becomes 1.0. Delays added later
    // are scaled by speedFactor(), not by m_speedMultiple.
    m_wait /= n;
}

void Competition_Set::Competition_Set_delayProcessNextCompetitionProto(int ms)
{
    // Delays add up: 500 ms and then 300 ms, at a factor of 1, make the next step wait 0.8 s.
    m_wait += ms / 1000.0f * speedFactor();
}

void Competition_Set::Competition_Set_setCompetitionCustomTime(int kind, int ms)
{
    // Unlike step delays, times of one kind do not add up; the longer one wins. With 0.5 s left, a
    // request for 300 ms at a factor of 1 changes nothing.
    float t = ms / 1000.0f * speedFactor();
    auto it = m_customTimes.find(kind);
    if (it == m_customTimes.end())
        m_customTimes[kind] = t;
    else if (t > it->second)
        it->second = t;
}

// Returns the remaining time in script milliseconds, rounded towards zero. An unknown kind gives
// 0, just like one that has run out.
int Competition_Set::Competition_Set_getCompetitionCustomTime(int kind) const
{
    auto it = m_customTimes.find(kind);
    if (it == m_customTimes.end())
        return 0;
    return (int)(it->second * 1000 / speedFactor());
}

void Competition_Set::Competition_Set_bespokeProcessCompetitionModel(int ms, int modelImplementId,
                                                                     const std::vector<Tarvik::TinyBinary>& args)
{
    // The context carries the implement id the event was scheduled under, so
    // the parameter lookups made while it is handled see the same model.
    BespokeProcessInfo e = currentContext();
    e.delay = ms / 1000.0f * speedFactor();
    e.modelImplementId = (uint32_t)modelImplementId;
    e.args = args;
    // The named parameters are taken now, because the event is raised later, when the current list
    // may be a different one.
    e.params = QuiraMessageParamManager_Set::getInstance()->getCurBackList();
    m_pendingModelEvents.push_back(std::move(e));
}

void Competition_Set::Competition_Set_playCompetitionEffect(int id, const std::vector<Tarvik::TinyBinary>& args)
{
    // Stored before the raise so handlers can read them through getEffectPlayArgs(); they stay
    // until the next effect is played.
    m_effectPlayArgs = args;
    GameEvents::raiseCustomInGroup({Space::EFFECT_A, Space::EFFECT_B}, Ev::CompetitionEffectPlaying, id,
                                   QuiraMessageParamManager_Set::getInstance()->getCurBackList(),
                                   "EvCompetitionEffectPlayingMsg");
}

void Competition_Set::Competition_Set_processCompetitionEffectCustomEvent(int id,
                                                                          const std::vector<Tarvik::TinyBinary>& args,
                                                                          const NamedParams& params)
{
    // Same order as for playing an effect, but the named parameters come from the caller instead
    // of the current back list.
    m_effectCustomArgs = args;
    GameEvents::raiseCustomInGroup({Space::EFFECT_A, Space::EFFECT_B}, Ev::CompetitionEffectCustomMessage, id, params,
                                   "EvCompetitionEffectCustomMessageMsg");
}

// --- the live model

int Competition_Set::Competition_Set_getCompetitionMovePos(bool newPosition, bool yAxis) const
{
    if (newPosition)
        return yAxis ? m_moveNewY : m_moveNewX;
    return yAxis ? m_moveOldY : m_moveOldX;
}

bool Competition_Set::Competition_Set_getSelfIsWin() const
{
    // Reads the received log, not the played steps, so the answer is known as soon as a result
    // arrives. If there are several, the one with the lowest step counts.
    if (m_logs.result.empty())
        return false;
    const Proto::P_PC_CompetitionResult_Ntf& r = m_logs.result.begin()->second;
    return r.outcome == 0 && r.winningGroup == m_selfGroup;
}

std::vector<int> Competition_Set::Competition_Set_competitionAllHandle() const
{
    std::vector<int> out;
    for (const auto& u : m_units)
        out.push_back(u.first);
    return out;
}

// The pointer leads into m_units and dies when init() or Competition_Set_play() clears the map.
const Proto::ObjectInCompetition* Competition_Set::unit(int handle) const
{
    auto it = m_units.find(handle);
    return it == m_units.end() ? nullptr : &it->second;
}

int Competition_Set::Competition_Set_getCompetitionUnitGroup(int handle) const
{
    const Proto::ObjectInCompetition* u = unit(handle);
    return u ? u->detail.group : -1;
}

bool Competition_Set::Competition_Set_getCompetitionUnitIsSelf(int handle) const
{
    // An unknown handle has group -1, so it counts as not self as long as the self group is not
    // -1.
    return Competition_Set_getCompetitionUnitGroup(handle) == m_selfGroup;
}

uint32_t Competition_Set::Competition_Set_getCompetitionUnitAppearanceId(int handle) const
{
    const Proto::ObjectInCompetition* u = unit(handle);
    return u ? u->appearanceId : 0;
}

uint32_t Competition_Set::Competition_Set_getCompetitionRoleParam(int handle, int index) const
{
    const Proto::ObjectInCompetition* u = unit(handle);
    if (u == nullptr)
        return 0;
    switch (index) {
    case 0:
        return u->detail.hp;
    case 1:
        return u->detail.mp;
    case 2:
        return u->values[0];
    case 3:
        return u->values[1];
    case 5:
        // Going through int16_t keeps the sign: a stored 65534 is returned as 0xFFFFFFFE, which
        // reads as -2 when cast to int. Index 4 has no case and gives 0, as does a missing unit.
        return (uint32_t)(int32_t)(int16_t)u->detail.position.x;
    case 6:
        return (uint32_t)(int32_t)(int16_t)u->detail.position.y;
    case 7:
        return u->values[2];
    case 8:
        return u->values[3];
    default:
        return 0;
    }
}

const char* Competition_Set::Competition_Set_getCompetitionRoleNickName(int handle)
{
    auto look = appearanceOf(unit(handle));
    StringTableInfoReader* texts = reader<StringTableInfoReader>();
    if (!look)
        return nullptr;
    const char* text = texts ? texts->GetStringInfo((int)look->name) : nullptr;
    // Copied into a member so the returned pointer lasts until the next call. A missing text gives
    // an empty name, while a missing appearance gives null above.
    m_nickName = text ? text : "";
    return m_nickName.c_str();
}

const char* Competition_Set::Competition_Set_getCompetitionUnitBattleBorder(int handle)
{
    // The record stays in the appearance table, so its text outlives `look`.
    auto look = appearanceOf(unit(handle));
    // A missing unit or record gives an empty string here, not null as for the nickname.
    return look ? look->battleBorder.c_str() : "";
}

const char* Competition_Set::Competition_Set_getCompetitionUnitStarIcon(int handle)
{
    auto look = appearanceOf(unit(handle));
    return look ? look->icon.c_str() : "";
}

uint32_t Competition_Set::Competition_Set_getCompetitionUnitTemplate(int handle) const
{
    auto look = appearanceOf(unit(handle));
    return look ? look->model : 0;
}

void Competition_Set::Competition_Set_changehandleAttr(int handle, int type, uint32_t newValue, uint32_t operateValue)
{
    auto it = m_units.find(handle);
    if (it == m_units.end())
        return;
    Proto::ObjectStorgeDetail& d = it->second.detail;
    // These two types only record what kind of change it is; the unit's values stay as they are.
    if (type == 2 || type == 3) {
        m_attrType = type;
    } else if (type == 17) {
        m_attrType = 0;
        // Must be worked out before hp is overwritten. The unsigned difference wraps and the cast
        // restores its sign: from 500 to 450 gives -50.
        m_attrDelta = (int)(newValue - d.hp);
        m_attrOperate = (int)operateValue;
        d.hp = newValue;
        trace("hp " + std::to_string(handle) + "," + std::to_string(m_attrDelta) + "," + std::to_string(newValue));
    } else if (type == 18) {
        m_attrType = 1;
        m_attrDelta = (int)(newValue - d.mp);
        d.mp = newValue;
        trace("mp " + std::to_string(handle) + "," + std::to_string(m_attrDelta) + "," + std::to_string(newValue));
    }
}

void Competition_Set::Competition_Set_changeHandlePos(int handle, int x, int y)
{
    auto it = m_units.find(handle);
    if (it == m_units.end())
        return;
    Proto::AbsoluteFieldLocation& p = it->second.detail.position;
    // The old position is read, with its sign, before it is overwritten. An x of -3 is stored as
    // 65533 and comes back here as -3 on the next move. An unknown handle leaves the previous
    // move's values.
    m_moveOldX = (int16_t)p.x;
    m_moveOldY = (int16_t)p.y;
    m_moveNewX = x;
    m_moveNewY = y;
    p.x = (uint16_t)x;
    p.y = (uint16_t)y;
}

// --- trial battle

void Competition_Set::Competition_Set_addTestUnit(int x, int y, int templateId, int group)
{
    UnitTemplateInfoReader* templates = reader<UnitTemplateInfoReader>();
    auto rec = templates ? templates->getItem((uint32_t)templateId, true) : nullptr;
    // An unknown template adds nothing, which keeps the templates and details lists the same
    // length.
    if (!rec)
        return;
    Proto::ObjectStorgeDetail d;
    d.handle = 1;
    d.group = (uint8_t)group;
    d.position.x = (uint16_t)x;
    d.position.y = (uint16_t)y;
    d.hp = 500;
    d.mp = 50;
    m_trial.templates.push_back({d, (uint32_t)templateId});
    Proto::P_CP_TestCompetition_Req::ObjectByDetail detail;
    detail.detail = d;
    detail.name = "123";
    detail.templateValue = rec->appearance;
    std::fill(std::begin(detail.attributes), std::end(detail.attributes), 10000u);
    m_trial.details.push_back(detail);
}

void Competition_Set::Competition_Set_test()
{
    m_trial.head = 0;
    // The callback writes m_trial itself, not a copy, so the lists are emptied only after this
    // call. The next trial then starts without these units.
    ModuleRequest::build(Proto::CP_TESTCOMPETITION_REQ, [this](Tarvik::Message& m) { m << m_trial; });
    m_trial.templates.clear();
    m_trial.details.clear();
}

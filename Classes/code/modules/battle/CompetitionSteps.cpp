// One playback step: the notification stored under the current step number
// updates the live model and raises its events into the battle space.
#include "modules/battle/Competition_Set.h"
#include "modules/battle/CompetitionTables.h"
#include "modules/frame/GameEvents.h"
#include "script/api/CommonLog.h"

namespace {

void trace(const std::string& text) { r_CommonLog(nullptr, text.c_str()); }

// "process step = <n>", formatted without the printf machinery: it runs for
// every step of every replay.
void traceStep(int step)
{
    // Room for the 15 characters of the text, a sign, the 10 digits of a 32-bit int and the
    // closing zero: 27 of 32.
    char line[32] = "process step = ";
    char digits[12];
    int n = 0;
    // The negation is done in unsigned arithmetic, so even the lowest int has a valid magnitude;
    // negating it as an int would overflow.
    unsigned v = step < 0 ? 0u - (unsigned)step : (unsigned)step;
    // The body runs at least once, so step 0 prints a digit.
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    // The length of the text above; change both together.
    size_t at = 15;
    if (step < 0)
        line[at++] = '-';
    // Digits were collected from the lowest up, so 42 is held as 2, 4 and copied backwards.
    while (n > 0)
        line[at++] = digits[--n];
    line[at] = 0;
    r_CommonLog(nullptr, line);
}

// The trace text of an effect kind; null for the kinds that have none.
const char* effectTraceText(uint8_t kind)
{
    switch (kind) {
    case Proto::UnitEffect::ATTR_INCREASE: return "attrib increase";
    case Proto::UnitEffect::ATTR_DECREASE: return "attrib decrease";
    case Proto::UnitEffect::HIT: return "hitresult";
    case Proto::UnitEffect::MOVE: return "move";
    case Proto::UnitEffect::DIE: return "die";
    default: return nullptr;
    }
}

} // namespace

// Plays what is stored under m_step. The step functions move m_step on themselves, so one that
// failed to do so would be replayed at the next call; stepEffects makes use of this to stay on its
// step until its last effect is done.
void Competition_Set::Competition_Set_next()
{
    traceStep(m_step);
    // A step number is stored in at most one log; the begin log is never searched.
    LogKind kind = m_step >= 0 && (size_t)m_step < m_logs.kindOfStep.size() ? m_logs.kindOfStep[(size_t)m_step]
                                                                            : LOG_BEGIN;
    switch (kind) {
    case LOG_SITUATION:
        return stepSituation(m_logs.situation.at(m_step));
    case LOG_AFFAIR:
        return stepAffair(m_logs.affair.at(m_step));
    case LOG_EFFECTS:
        return stepEffects(m_logs.effects.at(m_step));
    case LOG_AFFAIR_END:
        return stepAffairEnd();
    case LOG_TIME_SCALE:
        return stepTimeScale(m_logs.timeScale.at(m_step));
    case LOG_END:
        return stepEnd();
    case LOG_ACTION_BEGIN:
        return stepActionBegin(m_logs.actionBegin.at(m_step));
    case LOG_ACTION_END:
        return stepActionEnd();
    // These steps change nothing but the step number. A step outside kindOfStep also ends here, so
    // calling on past the last notification just keeps counting.
    case LOG_RESULT:
    case LOG_BEGIN:
        return advanceStep();
    }
}

void Competition_Set::advanceStep()
{
    // The index belongs to one effects notification; without the reset the next one would start in
    // the middle or be skipped.
    m_effectIndex = 0;
    ++m_step;
}

// Raises the action three times, once per phase: model 7 with kind 3 gives (7, 3, 0), (7, 3, 1),
// (7, 3, 2). The kind tells the source: 0 for an affair's start, 1 for its end, effect kind + 2
// for an effect and effect kind + 100 for a sub-effect.
void Competition_Set::raiseTemplateAction(int model, int kind)
{
    for (int phase = 0; phase < 3; ++phase)
        GameEvents::raiseInts(Space::BATTLE, Ev::TemplateProcessCompetitionAction, model, kind, phase);
}

// Calls found with the model of each implement of a skill or status. An unknown id changes no
// state; otherwise m_modelImplement is left at the last implement tried, even if it had no model.
template <class F>
void Competition_Set::walkImplements(bool status, int id, F found)
{
    std::vector<uint32_t> implements;
    CompetitionTables& tables = CompetitionTables::current();
    bool known = status ? tables.statusModelImplements(id, implements) : tables.skillModelImplements(id, implements);
    if (!known)
        return;
    for (uint32_t implement : implements) {
        // Set before found runs, because the parameter getters that scripts call during an event
        // use it for their substitutions.
        m_modelImplement = (int)implement;
        int model = 0;
        if (tables.implementModel((int)implement, model))
            found(model);
    }
}

void Competition_Set::stepSituation(const Proto::P_PC_CompetitionSituation_Ntf& n)
{
    // Turn and units are stored before CompetitionStart is raised, so its handlers see the new
    // situation.
    m_turn = (int)n.turn;
    // Units are replaced by handle; those the notification does not mention stay as they are.
    for (const Proto::ObjectInCompetition& u : n.units)
        m_units[u.detail.handle] = u;
    m_modelKind = MODEL_NONE;
    GameEvents::raise(Space::BATTLE, Ev::CompetitionStart);
    advanceStep();
}

void Competition_Set::stepAffair(const Proto::P_PC_CompetitionAffair_Ntf& n)
{
    // Counts the affairs of the current action. Action begin sets it to 0, so the first affair is
    // phase 1, and hits are counted anew within each.
    ++m_skillPhase;
    m_hitPhase = 0;
    if (n.action.kind == Proto::CompetitionActionDescription::ATTACK) {
        trace("P_PC_CompetitionAffair_Ntf CA_ATTACK not process");
    } else if (n.action.kind == Proto::CompetitionActionDescription::SKILL) {
        // The affair must be for the skill that the action begin announced. On a mismatch no event
        // is raised, but the phase has been counted and the step still advances.
        if ((int)n.action.skill.skillId != m_skill) {
            trace("P_PC_CompetitionAffair_Ntf skill error");
        } else {
            walkImplements(false, m_skill, [this](int model) {
                // Kind, model and promoter are set before the raise, since the handlers read their
                // parameters through them.
                m_modelKind = MODEL_SKILL;
                m_model = model;
                m_eventPromoter = m_skillCaster;
                raiseTemplateAction(model, 0);
            });
        }
    }
    advanceStep();
}

void Competition_Set::stepEffects(const Proto::P_PC_CompetitionEffects_Ntf& n)
{
    // Covers an empty list, which would otherwise never leave this step. Normally one effect is
    // played per call: a list of three takes three calls, and the third advances the step.
    if (m_effectIndex >= n.effects.size()) {
        advanceStep();
        return;
    }
    // The effect is copied: an event handler may store more notifications.
    Proto::CompetitionEffect e = n.effects[m_effectIndex];
    // Taken before any event is raised, so that n is not touched afterwards.
    size_t count = n.effects.size();
    const Proto::UnitEffect& u = e.effect;
    if (const char* text = effectTraceText(u.kind))
        r_CommonLog(nullptr, text);
    int h = u.handle;
    if (u.kind == Proto::UnitEffect::MOVE) {
        // The wire holds unsigned coordinates; the cast brings back negative ones, so 65535
        // becomes -1.
        Competition_Set_changeHandlePos(h, (int16_t)u.newPosition.x, (int16_t)u.newPosition.y);
        // A move with no skill running and no cause is plain walking. It has its own event and
        // skips the model actions and sub-effects.
        if (m_skill == -1 && e.cause.kind == 0) {
            m_modelKind = MODEL_NONE;
            m_eventPromoter = h;
            GameEvents::raise(Space::BATTLE, Ev::RoleCompetitionMove);
            advanceEffect(count);
            return;
        }
    } else if (u.kind == Proto::UnitEffect::ATTR_INCREASE || u.kind == Proto::UnitEffect::ATTR_DECREASE) {
        // The unit is updated before the event, so handlers read the new attribute value.
        Competition_Set_changehandleAttr(h, u.attributeType, u.newValue, u.operateValue);
        if (m_modelKind == MODEL_NONE) {
            m_eventPromoter = h;
            GameEvents::raise(Space::BATTLE, Ev::RoleCompetitionAttrAdd);
            advanceEffect(count);
            return;
        }
    } else if (u.kind == Proto::UnitEffect::HIT) {
        ++m_hitPhase;
        m_hitEventType = u.hitEventType;
        m_hitResult = u.hitResult;
        m_hitQuality = u.hitQuality;
    } else if (u.kind >= 4 && u.kind <= 7) {
        // Remembers the status of kinds 4 to 7; a status as cause replaces it in the functions
        // below.
        m_status = (int)u.statusId;
    }
    // Inside needs both a running skill and a model found for it.
    if (m_skill == -1 || m_model == -1)
        effectOutsideModel(e);
    else
        effectInsideModel(e);
    effectSubEffects(e);
    advanceEffect(count);
}

// With a status as cause, the action is raised for each model of that status; otherwise one event
// without a model is raised. A hit (8) is raised as kind 10 either way. The status and model set
// here stay set after the call.
void Competition_Set::effectOutsideModel(const Proto::CompetitionEffect& e)
{
    int h = e.effect.handle, k = e.effect.kind;
    if (e.cause.kind == Proto::EffectedData::STATUS) {
        m_modelKind = MODEL_STATUS;
        m_status = (int)e.cause.id;
        walkImplements(true, m_status, [this, h, k](int model) {
            m_model = model;
            m_eventPromoter = h;
            raiseTemplateAction(model, k + 2);
        });
    } else {
        m_eventPromoter = h;
        GameEvents::raiseInt(Space::BATTLE, Ev::ProcessCompetitionAction, k + 2);
    }
}

void Competition_Set::effectInsideModel(const Proto::CompetitionEffect& e)
{
    // The cause may borrow the current skill, model and kind for one raise; they are put back at
    // the end.
    int skill = m_skill, model = m_model, kind = m_modelKind;
    m_eventPromoter = e.effect.handle;
    if (e.cause.kind == Proto::EffectedData::SKILL && (int)e.cause.id != m_skill) {
        m_skill = (int)e.cause.id;
        // The walk only picks a model and raises nothing, so the last one found is used. If none
        // is found, the running model stays.
        walkImplements(false, m_skill, [this](int found) {
            m_modelKind = MODEL_SKILL;
            m_model = found;
        });
    } else if (e.cause.kind == Proto::EffectedData::STATUS) {
        m_modelKind = MODEL_STATUS;
        m_status = (int)e.cause.id;
        walkImplements(true, m_status, [this](int found) { m_model = found; });
    }
    raiseTemplateAction(m_model, e.effect.kind + 2);
    // Without this, the next effect and the next affair would be compared with the cause's skill
    // instead of the action's.
    m_skill = skill;
    m_model = model;
    m_modelKind = kind;
}

// Raises the effect again for each skill or status among its sub-effects, with kind + 100, so a
// hit (8) becomes 108. It runs after the main action, and the saved state is put back once the
// list is done.
void Competition_Set::effectSubEffects(const Proto::CompetitionEffect& e)
{
    int skill = m_skill, status = m_status, model = m_model, promoter = m_eventPromoter;
    int h = e.effect.handle, k = e.effect.kind;
    for (const Proto::EffectedData& sub : e.subEffects) {
        bool isStatus = sub.kind == Proto::EffectedData::STATUS;
        // Other kinds carry no id to look up.
        if (sub.kind != Proto::EffectedData::SKILL && !isStatus)
            continue;
        (isStatus ? m_status : m_skill) = (int)sub.id;
        walkImplements(isStatus, (int)sub.id, [this, h, k](int found) {
            m_model = found;
            m_eventPromoter = h;
            raiseTemplateAction(found, k + 100);
        });
    }
    m_skill = skill;
    m_status = status;
    m_model = model;
    m_eventPromoter = promoter;
}

void Competition_Set::advanceEffect(size_t count)
{
    ++m_effectIndex;
    if (m_effectIndex < count)
        return;
    // The step moves on before CompetitionActionEnd is raised, so its handlers already see the
    // next step number.
    advanceStep();
    // Effects outside a skill end like an action of their own; within a skill, stepActionEnd
    // raises this event.
    if (m_skill == -1) {
        GameEvents::raise(Space::BATTLE, Ev::CompetitionActionEnd);
        m_customTimes.clear();
    }
}

void Competition_Set::stepAffairEnd()
{
    m_eventPromoter = m_skillCaster;
    // Closes what stepAffair opened with kind 0. The model is cleared only afterwards, as the
    // raise still needs it.
    raiseTemplateAction(m_model, 1);
    m_modelKind = MODEL_NONE;
    // Until the next affair finds a model, effects go through effectOutsideModel, even though the
    // skill is still set.
    m_model = -1;
    advanceStep();
}

void Competition_Set::stepTimeScale(const Proto::P_PC_CompetitionTimeScale_Ntf& n)
{
    // Drops the model kind first, so a parameter lookup made from the turn event finds neither
    // skill nor status.
    m_modelKind = MODEL_NONE;
    m_turn = (int)n.turn;
    GameEvents::raise(Space::BATTLE, Ev::CompetitionTurnBegin);
    advanceStep();
}

void Competition_Set::stepEnd()
{
    // Raised while m_playing is still true; the flags change only after the handlers have
    // returned.
    GameEvents::raise(Space::BATTLE, Ev::CompetitionOver);
    m_playing = false;
    m_paused = true;
    advanceStep();
}

void Competition_Set::stepActionBegin(const Proto::P_PC_CompetitionActionBegin_Ntf& n)
{
    m_skillPhase = 0;
    if (n.action.kind != Proto::CompetitionActionDescription::SKILL) {
        trace("P_PC_CompetitionActionBegin_Ntf CA_ATTACK not process ");
    } else {
        const Proto::CompetitionSkillAction& k = n.action.skill;
        // Sets up what later steps build on: stepAffair checks the skill and uses the caster, and
        // the parameter getters use the level. The model is not chosen until the affair.
        m_modelKind = MODEL_SKILL;
        m_skill = (int)k.skillId;
        m_skillCaster = n.caster;
        m_targetKind = k.targetKind;
        // One pair of members serves both target kinds: position (12, 5) is kept as 12 and 5, slot
        // 3 as 3 and 0. Readers must look at m_targetKind first.
        m_targetSlot = k.targetKind == 1 ? (int16_t)k.targetPosition.x : k.targetSlot;
        m_targetY = k.targetKind == 1 ? (int16_t)k.targetPosition.y : 0;
        m_skillLevel = k.skillLevel;
        GameEvents::raise(Space::BATTLE, Ev::CompetitionActionBegin);
    }
    advanceStep();
}

void Competition_Set::stepActionEnd()
{
    m_skillPhase = 0;
    // Raised before the ids are cleared, so handlers can still ask about the skill that is ending.
    GameEvents::raise(Space::BATTLE, Ev::CompetitionActionEnd);
    // From here on -1 marks that no skill is running, which stepEffects and advanceEffect test.
    m_skill = -1;
    m_modelImplement = -1;
    m_status = -1;
    advanceStep();
    m_customTimes.clear();
}

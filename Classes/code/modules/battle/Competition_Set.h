#pragma once
// Battle playback: the battle notifications are kept per kind under a running
// step number and replayed one step at a time into the battle scripts, at the
// pace the scripts set by adding waiting time while they handle each event.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"
#include "modules/battle/CompetitionProto.h"

namespace Config {
struct CompetitionBinaryContent;
}

class Competition_Set : public Tarvik::Singleton<Competition_Set> {
public:
    typedef std::map<std::string, Tarvik::TinyBinary> NamedParams;

    // One scheduled model event and the context it was scheduled in.
    struct BespokeProcessInfo {
        float delay = 0;
        uint32_t modelImplementId = 0;
        std::vector<Tarvik::TinyBinary> args;
        NamedParams params;
        int skillId = -1, skillCaster = -1;
        uint8_t targetKind = 0;
        int targetSlot = 0;
        int16_t targetY = 0;
        uint32_t skillLevel = 0;
        int modelId = -1, modelImplement = -1;
    };

    enum ModelKind : int { MODEL_NONE = 0, MODEL_SKILL = 1, MODEL_STATUS = 2 };

    Competition_Set();

    void init();
    void update(float dt);

    // --- receiving (the gateway handlers)
    void onFormationInfo(const Proto::P_PC_CompetitionFormationInfo_Ntf& n);
    void onBegin();
    void onSituation(const Proto::P_PC_CompetitionSituation_Ntf& n);
    void onAffair(const Proto::P_PC_CompetitionAffair_Ntf& n);
    void onEffects(const Proto::P_PC_CompetitionEffects_Ntf& n);
    void onAffairEnd(const Proto::P_PC_CompetitionAffairEnd_Ntf& n);
    void onTimeScale(const Proto::P_PC_CompetitionTimeScale_Ntf& n);
    void onResult(const Proto::P_PC_CompetitionResult_Ntf& n);
    void onEnd();
    void onActionBegin(const Proto::P_PC_CompetitionActionBegin_Ntf& n);
    void onActionEnd();
    int getReceiveCounter() const { return m_receive; }
    bool isPreparationEndPending() const { return m_prepareEndPending; }
    // The preparation flag: a battle's end is stored and its preparation has
    // not ended yet (production waits meanwhile).
    bool getIsPreparingBattle() const { return m_prepareEndPending; }
    void setIsPreparingBattle(bool preparing) { m_prepareEndPending = preparing; }
    bool Competition_Set_getPreparationEndPending() const { return m_prepareEndPending; }

    // --- playback
    void Competition_Set_play();
    void Competition_Set_next();
    void Competition_Set_setMultipleSpeed(int n);
    int Competition_Set_getMultipleSpeed() const { return m_speedMultiple; }
    void Competition_Set_delayProcessNextCompetitionProto(int ms);
    void Competition_Set_setCompetitionCustomTime(int kind, int ms);
    int Competition_Set_getCompetitionCustomTime(int kind) const;
    void Competition_Set_bespokeProcessCompetitionModel(int ms, int modelImplementId,
                                                        const std::vector<Tarvik::TinyBinary>& args);
    void Competition_Set_playCompetitionEffect(int id, const std::vector<Tarvik::TinyBinary>& args);
    // Raised into the two battle-effect spaces, 3 then 18.
    void Competition_Set_processCompetitionEffectCustomEvent(int id, const std::vector<Tarvik::TinyBinary>& args,
                                                             const NamedParams& params);
    // SetCompetitionOverleap stops playback; SetIsPauseCompetition pauses it.
    void setPlaying(bool playing) { m_playing = playing; }
    void setPaused(bool paused) { m_paused = paused; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    float getWait() const { return m_wait; }
    int getStep() const { return m_step; }

    // --- the live model
    int Competition_Set_getCompetitionTurn() const { return m_turn; }
    int Competition_Set_getCurEventPromoter() const { return m_eventPromoter; }
    int Competition_Set_getCurCompetitionEventSkillPromoter() const { return m_skillCaster; }
    int Competition_Set_getCompetitonSkillTarget() const { return m_targetKind == 2 ? m_targetSlot : -1; }
    int Competition_Set_getCompetitionSkillPhase() const { return m_skillPhase; }
    int Competition_Set_getCompetitionSkillHitPhase() const { return m_hitPhase; }
    int Competition_Set_getCompetitionAttrAddType() const { return m_attrType; }
    int Competition_Set_getCompetitionAttrAddDValue() const { return m_attrDelta; }
    int Competition_Set_getCompetitionAttriteOperateValue() const { return m_attrOperate; }
    int Competition_Set_getCompetitionMovePos(bool newPosition, bool yAxis) const;
    uint32_t Competition_Set_getSelfFormationID() const { return m_selfFormation; }
    uint32_t Competition_Set_getTargetFormationID() const { return m_targetFormation; }
    bool Competition_Set_getSelfIsWin() const;
    std::vector<int> Competition_Set_competitionAllHandle() const;
    void Competition_Set_setSelfGroup(int group) { m_selfGroup = group; }
    int getCurrentStatus() const { return m_status; }
    int getHitQuality() const { return m_hitQuality; }
    int getHitResult() const { return m_hitResult; }
    int getHitEventType() const { return m_hitEventType; }
    int getCurrentSkill() const { return m_skill; }
    uint32_t getSkillLevel() const { return m_skillLevel; }
    int getModelKind() const { return m_modelKind; }
    int getCurrentModel() const { return m_model; }
    int getCurrentModelImplement() const { return m_modelImplement; }
    const std::vector<Tarvik::TinyBinary>& getEffectCustomArgs() const { return m_effectCustomArgs; }
    const std::vector<Tarvik::TinyBinary>& getEffectPlayArgs() const { return m_effectPlayArgs; }
    const std::vector<Tarvik::TinyBinary>& getModelEventArgs() const { return m_modelEventArgs; }

    // --- skill and status parameters (blobs; empty when missing)
    Tarvik::TinyBinary Competition_Set_getCompetitionModelParam(int param);
    Tarvik::TinyBinary Competition_Set_getCompetitionSkillModelParam(int skill, int param);
    Tarvik::TinyBinary Competition_Set_getStatusModelParam(int status, int param);
    Tarvik::TinyBinary Competition_Set_getCompetitionStatusModelParam(int param);
    bool Competition_Set_getCompetitionModelIsHasParam(int param);
    bool Competition_Set_getSkillIsHasParam(int skill, int param);
    bool Competition_Set_getStatusModelIsHasParam(int status, int param);
    bool Competition_Set_getCompetitionModelIsTalentOrSkill(int value);
    Tarvik::TinyBinary Competition_Set_getCompetitionSkillServerParam(int skill, int param, int level);
    // Copies the picked level's first content whatever its kind; out stays
    // as it was when nothing is found.
    bool Competition_Set_getCompetitionSkillServerParamBinaryContent(int skill, int param, int level,
                                                                    Config::CompetitionBinaryContent& out);
    // Valid until the next call.
    const char* Competition_Set_getCompetitionCurSkillName();

    // --- units
    int Competition_Set_getCompetitionUnitGroup(int handle) const;
    bool Competition_Set_getCompetitionUnitIsSelf(int handle) const;
    uint32_t Competition_Set_getCompetitionUnitAppearanceId(int handle) const;
    uint32_t Competition_Set_getCompetitionRoleParam(int handle, int index) const;
    // Null when the unit or its appearance record is missing.
    const char* Competition_Set_getCompetitionRoleNickName(int handle);
    const char* Competition_Set_getCompetitionUnitBattleBorder(int handle);
    const char* Competition_Set_getCompetitionUnitStarIcon(int handle);
    uint32_t Competition_Set_getCompetitionUnitTemplate(int handle) const;
    const Proto::ObjectInCompetition* unit(int handle) const;

    // --- trial battle
    void Competition_Set_addTestUnit(int x, int y, int templateId, int group);
    void Competition_Set_test();

    void Competition_Set_changehandleAttr(int handle, int type, uint32_t newValue, uint32_t operateValue);
    void Competition_Set_changeHandlePos(int handle, int x, int y);

private:
    // Which log holds each step, so a step finds its notification in one lookup.
    enum LogKind : uint8_t {
        LOG_BEGIN, LOG_SITUATION, LOG_AFFAIR, LOG_EFFECTS, LOG_AFFAIR_END, LOG_TIME_SCALE, LOG_RESULT, LOG_END,
        LOG_ACTION_BEGIN, LOG_ACTION_END
    };
    // Traces the receive counter and the message name, then keeps the
    // notification under the counter and counts it.
    template <class Log, class T>
    void store(Log& log, LogKind kind, const T& notification, const char* name);
    template <class Log, class T>
    void keep(Log& log, LogKind kind, const T& notification);
    void traceReceived(const char* name) const;
    void clearLogs();
    void runScheduledModelEvents(float dt);
    void raiseModelEvent(const BespokeProcessInfo& entry);
    // The skill, target and model context a scheduled model event saves.
    BespokeProcessInfo currentContext() const;
    void loadContext(const BespokeProcessInfo& context);

    // Steps of Competition_Set_next.
    void stepSituation(const Proto::P_PC_CompetitionSituation_Ntf& n);
    void stepAffair(const Proto::P_PC_CompetitionAffair_Ntf& n);
    void stepEffects(const Proto::P_PC_CompetitionEffects_Ntf& n);
    void stepAffairEnd();
    void stepTimeScale(const Proto::P_PC_CompetitionTimeScale_Ntf& n);
    void stepEnd();
    void stepActionBegin(const Proto::P_PC_CompetitionActionBegin_Ntf& n);
    void stepActionEnd();
    void advanceStep();
    // The parts of one effect of an effects step.
    void effectOutsideModel(const Proto::CompetitionEffect& e);
    void effectInsideModel(const Proto::CompetitionEffect& e);
    void effectSubEffects(const Proto::CompetitionEffect& e);
    void advanceEffect(size_t count);
    // Raises the three phases of 1051 for the model.
    void raiseTemplateAction(int model, int kind);
    // A parameter id as the current model implement substitutes it.
    uint32_t substitutedParam(uint32_t param) const;
    // Walks the implement ids of a skill (or status) record, setting the
    // current implement id; calls found(model) for each existing record.
    template <class F>
    void walkImplements(bool status, int id, F found);

    struct Logs {
        std::map<int, Proto::P_PC_CompetitionBegin_Ntf> begin;
        std::map<int, Proto::P_PC_CompetitionSituation_Ntf> situation;
        std::map<int, Proto::P_PC_CompetitionAffair_Ntf> affair;
        std::map<int, Proto::P_PC_CompetitionEffects_Ntf> effects;
        std::map<int, Proto::P_PC_CompetitionAffairEnd_Ntf> affairEnd;
        std::map<int, Proto::P_PC_CompetitionTimeScale_Ntf> timeScale;
        std::map<int, Proto::P_PC_CompetitionResult_Ntf> result;
        std::map<int, Proto::P_PC_CompetitionEnd_Ntf> end;
        std::map<int, Proto::P_PC_CompetitionActionBegin_Ntf> actionBegin;
        std::map<int, Proto::P_PC_CompetitionActionEnd_Ntf> actionEnd;
        std::vector<LogKind> kindOfStep; // by step number; steps are stored densely

    } m_logs;
    int m_receive = 0;

    bool m_playing = false;
    bool m_paused = true;
    float m_wait = 0;
    int m_step = 0;
    size_t m_effectIndex = 0;
    int m_turn = 0;
    int m_skill = -1;
    int m_skillCaster = -1;
    uint8_t m_targetKind = 0;
    int m_targetSlot = 0;
    int16_t m_targetY = 0;
    uint32_t m_skillLevel = 0;
    int m_modelImplement = -1;
    int m_model = -1;
    int m_modelKind = MODEL_NONE;
    int m_status = -1;
    int m_eventPromoter = -1;
    int m_skillPhase = 0;
    int m_hitPhase = 0;
    int m_hitQuality = 0, m_hitResult = 0, m_hitEventType = 0;
    int m_attrType = 0, m_attrDelta = 0, m_attrOperate = 0;
    int m_moveOldX = 0, m_moveOldY = 0, m_moveNewX = 0, m_moveNewY = 0;
    std::map<int, Proto::ObjectInCompetition> m_units;
    std::map<int, float> m_customTimes;
    std::vector<BespokeProcessInfo> m_activeModelEvents, m_pendingModelEvents;
    std::vector<Tarvik::TinyBinary> m_effectCustomArgs, m_effectPlayArgs, m_modelEventArgs;
    int m_selfGroup = 0;
    int m_speedMultiple = 1;
    uint32_t m_selfFormation = 0, m_targetFormation = 0;
    bool m_prepareEndPending = false;
    Proto::P_CP_TestCompetition_Req m_trial;
    std::string m_nickName;
    std::string m_skillName;
};

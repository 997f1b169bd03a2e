#pragma once
// Wire records of the battle notifications and the trial battle request.
#include <cstdint>
#include <vector>

#include "framework/stream/BufferStream.h"
#include "framework/stream/StreamFields.h"

namespace Proto {

struct AbsoluteFieldLocation {
    uint16_t x = 0, y = 0;
};

struct ObjectStorgeDetail {
    uint8_t handle = 0;
    uint8_t group = 0;
    AbsoluteFieldLocation position;
    uint32_t hp = 0, mp = 0;
};

struct SkillFacultyPair {
    uint32_t skill = 0;
    uint16_t level = 0;
};

// One battle unit.
struct ObjectInCompetition {
    ObjectStorgeDetail detail;
    uint32_t appearanceId = 0;
    std::vector<SkillFacultyPair> skills;
    Tarvik::String<48> name;
    // Read by the scripts as role parameters 2, 3, 7 and 8.
    uint32_t values[4] = {0, 0, 0, 0};
};

// A skill action: its target is a field position (kind 1) or a slot (kind 2).
struct CompetitionSkillAction {
    uint32_t skillId = 0;
    uint32_t skillLevel = 0;
    uint8_t targetKind = 0;
    AbsoluteFieldLocation targetPosition;
    uint8_t targetSlot = 0;
};

// kind 1 attack (one target byte), kind 2 skill, others nothing more.
struct CompetitionActionDescription {
    enum : uint8_t { ATTACK = 1, SKILL = 2 };
    uint8_t kind = 0;
    uint8_t attackTarget = 0;
    CompetitionSkillAction skill;
};

// The cause of an effect: kind 2 a skill, 3 a status (each with an id).
struct EffectedData {
    enum : uint8_t { SKILL = 2, STATUS = 3 };
    uint8_t kind = 0;
    uint8_t extra = 0;
    uint32_t id = 0;
    uint32_t value = 0;
};

// What happened to one unit; the fields a kind does not carry stay 0.
struct UnitEffect {
    enum : uint8_t {
        ATTR_INCREASE = 0, ATTR_DECREASE = 1, HIT = 8, MOVE = 9, DIE = 10
    };
    uint8_t handle = 0;
    uint8_t kind = 0;
    // kinds 0, 1: attribute type, operate value, new value.
    uint8_t attributeType = 0;
    uint32_t operateValue = 0, newValue = 0;
    // kinds 2, 3.
    uint8_t smallByte = 0;
    uint16_t smallWord = 0;
    // kinds 4 to 7: the status id and the rest of their bodies.
    uint32_t statusId = 0;
    uint32_t statusValue = 0;
    uint8_t statusByte = 0;
    uint32_t statusTail = 0;
    // kind 8: hit event type, hit result, and the quality when the result is 0.
    uint8_t hitByte = 0, hitEventType = 0, hitResult = 0, hitQuality = 0;
    // kind 9.
    AbsoluteFieldLocation newPosition;
    uint32_t moveValue = 0;
    // kind 11.
    uint32_t value = 0;
};

struct CompetitionEffect {
    UnitEffect effect;
    EffectedData cause;
    std::vector<EffectedData> subEffects;
};

struct P_PC_CompetitionFormationInfo_Ntf {
    uint32_t selfFormationId = 0, targetFormationId = 0;
};
struct P_PC_CompetitionAffair_Ntf {
    uint8_t caller = 0;
    AbsoluteFieldLocation callerPosition;
    uint32_t value = 0;
    CompetitionActionDescription action;
};
struct P_PC_CompetitionBegin_Ntf {};
struct P_PC_CompetitionResult_Ntf {
    uint8_t outcome = 0;
    uint8_t winningGroup = 0;
};
struct P_PC_CompetitionTimeScale_Ntf {
    uint32_t turn = 0;
};
struct P_PC_CompetitionAffairEnd_Ntf {
    std::vector<EffectedData> causes;
};
struct P_PC_CompetitionEnd_Ntf {};
struct P_PC_CompetitionSituation_Ntf {
    uint16_t unused = 0;
    uint32_t turn = 0;
    std::vector<ObjectInCompetition> units;
};
struct P_PC_CompetitionEffects_Ntf {
    std::vector<CompetitionEffect> effects;
};
struct P_PC_Competition_Ack {
    uint16_t code = 0;
};
struct P_PC_CompetitionActionEnd_Ntf {};
struct P_PC_CompetitionActionBegin_Ntf {
    uint8_t caster = 0;
    AbsoluteFieldLocation casterPosition;
    CompetitionActionDescription action;
};

// The trial battle request.
struct FieldSupportEffectPair {
    uint8_t kind = 0;
    uint32_t a = 0, b = 0;
};
struct CarryingSkillDesc {
    uint32_t a = 0, b = 0;
};
struct P_CP_TestCompetition_Req {
    struct ObjectByTemplate {
        ObjectStorgeDetail detail;
        uint32_t templateId = 0;
    };
    struct ObjectByDetail {
        ObjectStorgeDetail detail;
        Tarvik::String<48> name;
        uint32_t templateValue = 0;
        std::vector<CarryingSkillDesc> skills;
        uint32_t attributes[17] = {};
    };
    uint16_t head = 0;
    std::vector<FieldSupportEffectPair> supports;
    std::vector<ObjectByTemplate> templates;
    std::vector<ObjectByDetail> details;
};

using Tarvik::BufferStream;
#define KELM_COMPETITION_CODER(T)                                                                                    \
    BufferStream& operator<<(BufferStream& s, const T& v);                                                           \
    BufferStream& operator>>(BufferStream& s, T& v);
KELM_COMPETITION_CODER(AbsoluteFieldLocation)
KELM_COMPETITION_CODER(ObjectStorgeDetail)
KELM_COMPETITION_CODER(SkillFacultyPair)
KELM_COMPETITION_CODER(ObjectInCompetition)
KELM_COMPETITION_CODER(CompetitionActionDescription)
KELM_COMPETITION_CODER(EffectedData)
KELM_COMPETITION_CODER(UnitEffect)
KELM_COMPETITION_CODER(CompetitionEffect)
KELM_COMPETITION_CODER(P_PC_CompetitionFormationInfo_Ntf)
KELM_COMPETITION_CODER(P_PC_CompetitionAffair_Ntf)
KELM_COMPETITION_CODER(P_PC_CompetitionBegin_Ntf)
KELM_COMPETITION_CODER(P_PC_CompetitionResult_Ntf)
KELM_COMPETITION_CODER(P_PC_CompetitionTimeScale_Ntf)
KELM_COMPETITION_CODER(P_PC_CompetitionAffairEnd_Ntf)
KELM_COMPETITION_CODER(P_PC_CompetitionEnd_Ntf)
KELM_COMPETITION_CODER(P_PC_CompetitionSituation_Ntf)
KELM_COMPETITION_CODER(P_PC_CompetitionEffects_Ntf)
KELM_COMPETITION_CODER(P_PC_Competition_Ack)
KELM_COMPETITION_CODER(P_PC_CompetitionActionEnd_Ntf)
KELM_COMPETITION_CODER(P_PC_CompetitionActionBegin_Ntf)
KELM_COMPETITION_CODER(FieldSupportEffectPair)
KELM_COMPETITION_CODER(CarryingSkillDesc)
KELM_COMPETITION_CODER(P_CP_TestCompetition_Req::ObjectByTemplate)
KELM_COMPETITION_CODER(P_CP_TestCompetition_Req::ObjectByDetail)
KELM_COMPETITION_CODER(P_CP_TestCompetition_Req)
#undef KELM_COMPETITION_CODER

} // namespace Proto

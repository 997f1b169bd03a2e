// The coders of the battle wire records, where an effect carries an id and value only
// for a skill or a status.
#include "modules/battle/CompetitionProto.h"

namespace Proto {

// Coders come in pairs, and both sides must name the fields in the same order: the stream carries
// no field names, so a swap on one side silently mixes values up.
BufferStream& operator<<(BufferStream& s, const AbsoluteFieldLocation& v) { return s << v.x << v.y; }
BufferStream& operator>>(BufferStream& s, AbsoluteFieldLocation& v) { return s >> v.x >> v.y; }

BufferStream& operator<<(BufferStream& s, const ObjectStorgeDetail& v)
{
    return s << v.handle << v.group << v.position << v.hp << v.mp;
}
BufferStream& operator>>(BufferStream& s, ObjectStorgeDetail& v)
{
    return s >> v.handle >> v.group >> v.position >> v.hp >> v.mp;
}

BufferStream& operator<<(BufferStream& s, const SkillFacultyPair& v) { return s << v.skill << v.level; }
BufferStream& operator>>(BufferStream& s, SkillFacultyPair& v) { return s >> v.skill >> v.level; }

BufferStream& operator<<(BufferStream& s, const ObjectInCompetition& v)
{
    s << v.detail << v.appearanceId << v.skills << v.name;
    // The four values go out without a count. Both sides take the number from the array size, so
    // resizing the array changes the wire format.
    for (uint32_t value : v.values)
        s << value;
    return s;
}
BufferStream& operator>>(BufferStream& s, ObjectInCompetition& v)
{
    s >> v.detail >> v.appearanceId >> v.skills >> v.name;
    for (uint32_t& value : v.values)
        s >> value;
    return s;
}

// The kind byte decides what follows. An attack on target 3 is written as 1, 3; a skill goes on
// with its id, level and target; for another kind the byte stands alone.
BufferStream& operator<<(BufferStream& s, const CompetitionActionDescription& v)
{
    s << v.kind;
    if (v.kind == CompetitionActionDescription::ATTACK)
        return s << v.attackTarget;
    if (v.kind != CompetitionActionDescription::SKILL)
        return s;
    const CompetitionSkillAction& k = v.skill;
    s << k.skillId << k.skillLevel << k.targetKind;
    // Target kind 1 is followed by a position and 2 by a slot; for another target kind nothing
    // follows, and the reader must expect the same.
    if (k.targetKind == 1)
        s << k.targetPosition;
    else if (k.targetKind == 2)
        s << k.targetSlot;
    return s;
}
BufferStream& operator>>(BufferStream& s, CompetitionActionDescription& v)
{
    // Fields that this kind does not carry are not read below, so a reused record is reset first;
    // otherwise an attack would keep the skill of the action read before it.
    v = CompetitionActionDescription();
    s >> v.kind;
    if (v.kind == CompetitionActionDescription::ATTACK)
        return s >> v.attackTarget;
    if (v.kind != CompetitionActionDescription::SKILL)
        return s;
    CompetitionSkillAction& k = v.skill;
    s >> k.skillId >> k.skillLevel >> k.targetKind;
    // The branch relies on the target kind just read, so that field has to come before the target
    // on the wire.
    if (k.targetKind == 1)
        s >> k.targetPosition;
    else if (k.targetKind == 2)
        s >> k.targetSlot;
    return s;
}

namespace {
// Shared by the writer and the reader of EffectedData, so both agree on which kinds have the
// longer form. A new kind with an id is added here once.
bool carriesId(uint8_t kind) { return kind == EffectedData::SKILL || kind == EffectedData::STATUS; }
} // namespace

BufferStream& operator<<(BufferStream& s, const EffectedData& v)
{
    // The extra byte is written for each kind. Kind 2 with extra 1, id 30 and value 5 goes out as
    // 2, 1, 30, 5, while kind 0 with extra 1 is just 0, 1.
    s << v.kind << v.extra;
    if (carriesId(v.kind))
        s << v.id << v.value;
    return s;
}
BufferStream& operator>>(BufferStream& s, EffectedData& v)
{
    // Clears id and value, which stay 0 when the kind read has none.
    v = EffectedData();
    s >> v.kind >> v.extra;
    if (carriesId(v.kind))
        s >> v.id >> v.value;
    return s;
}

// Handle and kind come first, then a body chosen by kind. The switch here and the one in the
// reader must be changed together: if they differ for a kind, the bytes after it are read as the
// wrong fields.
BufferStream& operator<<(BufferStream& s, const UnitEffect& v)
{
    s << v.handle << v.kind;
    switch (v.kind) {
    case 0:
    case 1:
        return s << v.attributeType << v.operateValue << v.newValue;
    case 2:
    case 3:
        return s << v.smallByte << v.smallWord;
    // Kinds 4 and 6 carry the long status body; 5 and 7 only the id and the byte.
    case 4:
    case 6:
        return s << v.statusId << v.statusValue << v.statusByte << v.statusTail;
    case 5:
    case 7:
        return s << v.statusId << v.statusByte;
    case 8:
        s << v.hitByte << v.hitEventType << v.hitResult;
        // The quality is sent only with result 0. Both arms are the same stream, so the
        // conditional can be returned by reference.
        return v.hitResult == 0 ? s << v.hitQuality : s;
    case 9:
        return s << v.newPosition << v.moveValue;
    case 11:
        return s << v.value;
    // DIE (10) lands here, as does an unlisted kind: handle and kind are the whole record.
    default:
        return s;
    }
}
BufferStream& operator>>(BufferStream& s, UnitEffect& v)
{
    // Playback copies hitQuality whatever the hit result is, so the reset is what makes it 0 when
    // the stream carries none, even in a reused record.
    v = UnitEffect();
    s >> v.handle >> v.kind;
    switch (v.kind) {
    case 0:
    case 1:
        return s >> v.attributeType >> v.operateValue >> v.newValue;
    case 2:
    case 3:
        return s >> v.smallByte >> v.smallWord;
    case 4:
    case 6:
        return s >> v.statusId >> v.statusValue >> v.statusByte >> v.statusTail;
    case 5:
    case 7:
        return s >> v.statusId >> v.statusByte;
    case 8:
        s >> v.hitByte >> v.hitEventType >> v.hitResult;
        // Tests the result read on the line before, not an older one.
        return v.hitResult == 0 ? s >> v.hitQuality : s;
    case 9:
        return s >> v.newPosition >> v.moveValue;
    case 11:
        return s >> v.value;
    // An unlisted kind is accepted without an error. If its sender did write a body, those bytes
    // would be taken for the cause that follows the effect.
    default:
        return s;
    }
}

// Each part uses its own coder, so an effect has no fixed size: the unit effect, the cause and
// each sub-effect vary with their kinds.
BufferStream& operator<<(BufferStream& s, const CompetitionEffect& v) { return s << v.effect << v.cause << v.subEffects; }
BufferStream& operator>>(BufferStream& s, CompetitionEffect& v) { return s >> v.effect >> v.cause >> v.subEffects; }

BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionFormationInfo_Ntf& v)
{
    return s << v.selfFormationId << v.targetFormationId;
}
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionFormationInfo_Ntf& v)
{
    return s >> v.selfFormationId >> v.targetFormationId;
}

BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionAffair_Ntf& v)
{
    // The action has a variable length, so it can be decoded only by reading it through, never
    // skipped by a fixed size.
    return s << v.caller << v.callerPosition << v.value << v.action;
}
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionAffair_Ntf& v)
{
    return s >> v.caller >> v.callerPosition >> v.value >> v.action;
}

// The three records without fields write and read nothing, yet have coders so that they can be
// used with a stream like the others.
BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionBegin_Ntf&) { return s; }
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionBegin_Ntf&) { return s; }
BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionEnd_Ntf&) { return s; }
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionEnd_Ntf&) { return s; }
BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionActionEnd_Ntf&) { return s; }
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionActionEnd_Ntf&) { return s; }

BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionResult_Ntf& v)
{
    s << v.outcome;
    // Only outcome 0 names a winning group. An outcome of 0 with group 2 is written as 0, 2;
    // outcome 1 is written as 1 alone.
    return v.outcome == 0 ? s << v.winningGroup : s;
}
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionResult_Ntf& v)
{
    // Keeps winningGroup at 0 for the outcomes that send none.
    v = P_PC_CompetitionResult_Ntf();
    s >> v.outcome;
    return v.outcome == 0 ? s >> v.winningGroup : s;
}

BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionTimeScale_Ntf& v) { return s << v.turn; }
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionTimeScale_Ntf& v) { return s >> v.turn; }
BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionAffairEnd_Ntf& v) { return s << v.causes; }
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionAffairEnd_Ntf& v) { return s >> v.causes; }

BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionSituation_Ntf& v)
{
    // The unused field must stay on the wire: without its 16 bits, turn and the unit list would be
    // read from the wrong place.
    return s << v.unused << v.turn << v.units;
}
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionSituation_Ntf& v)
{
    return s >> v.unused >> v.turn >> v.units;
}

BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionEffects_Ntf& v) { return s << v.effects; }
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionEffects_Ntf& v) { return s >> v.effects; }
BufferStream& operator<<(BufferStream& s, const P_PC_Competition_Ack& v) { return s << v.code; }
BufferStream& operator>>(BufferStream& s, P_PC_Competition_Ack& v) { return s >> v.code; }

// Like the affair record, but with no value between the position and the action.
BufferStream& operator<<(BufferStream& s, const P_PC_CompetitionActionBegin_Ntf& v)
{
    return s << v.caster << v.casterPosition << v.action;
}
BufferStream& operator>>(BufferStream& s, P_PC_CompetitionActionBegin_Ntf& v)
{
    return s >> v.caster >> v.casterPosition >> v.action;
}

BufferStream& operator<<(BufferStream& s, const FieldSupportEffectPair& v) { return s << v.kind << v.a << v.b; }
BufferStream& operator>>(BufferStream& s, FieldSupportEffectPair& v) { return s >> v.kind >> v.a >> v.b; }
BufferStream& operator<<(BufferStream& s, const CarryingSkillDesc& v) { return s << v.a << v.b; }
BufferStream& operator>>(BufferStream& s, CarryingSkillDesc& v) { return s >> v.a >> v.b; }

BufferStream& operator<<(BufferStream& s, const P_CP_TestCompetition_Req::ObjectByTemplate& v)
{
    return s << v.detail << v.templateId;
}
BufferStream& operator>>(BufferStream& s, P_CP_TestCompetition_Req::ObjectByTemplate& v)
{
    return s >> v.detail >> v.templateId;
}

BufferStream& operator<<(BufferStream& s, const P_CP_TestCompetition_Req::ObjectByDetail& v)
{
    s << v.detail << v.name << v.templateValue << v.skills;
    // Seventeen attributes without a count; as with the unit values, the array size is part of the
    // format.
    for (uint32_t a : v.attributes)
        s << a;
    return s;
}
BufferStream& operator>>(BufferStream& s, P_CP_TestCompetition_Req::ObjectByDetail& v)
{
    s >> v.detail >> v.name >> v.templateValue >> v.skills;
    for (uint32_t& a : v.attributes)
        s >> a;
    return s;
}

BufferStream& operator<<(BufferStream& s, const P_CP_TestCompetition_Req& v)
{
    // The three lists follow the head in this fixed order, and the receiver has to read them in
    // the same one.
    return s << v.head << v.supports << v.templates << v.details;
}
BufferStream& operator>>(BufferStream& s, P_CP_TestCompetition_Req& v)
{
    return s >> v.head >> v.supports >> v.templates >> v.details;
}

} // namespace Proto

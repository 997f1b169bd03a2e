// Formations: the line-ups the server reported, the one the scripts edit with
// the limits of the formation tables, and the enemy line-ups of a chapter
// level or a scramble challenge.
#include <algorithm>
#include <string>

#include "config/campaign.h"
#include "config/cards/formations.h"
#include "config/cards/growth.h"
#include "config/templates.h"
#include "framework/log/Log.h"
#include "framework/net/Message.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"

namespace {

using Pairs = std::vector<Unit_Set::ClientDeployPair>;

std::shared_ptr<const Config::FormationTypeInfo> formationType(uint32_t type)
{
    FormationTypeInfoReader* types = Tarvik::Module<FormationTypeInfoReader>::m_instance;
    return types ? types->getItem(type, true) : nullptr;
}

// The event carries no data: handlers read m_change, so it must be set before each call.
void raiseFormationUpdate()
{
    GameEvents::raise(Space::CARD, Ev::FormationUpdate);
}

void limitHint(const char* name, int limit)
{
    Hint_Set::getInstance()->processErrorhint(name, std::vector<std::string>{std::to_string(limit)});
}

} // namespace

// --- loading and sending ---

void Unit_Set::Unit_Set_loadCapsuleFormation_Req(uint32_t type)
{
    ModuleRequest::build(Proto::CZ_LOADCAPSULEFORMATION_REQ, [&](Tarvik::Message& m) { m << type; });
}

void Unit_Set::Unit_Set_loadAllCapsuleFormation()
{
    FormationTypeInfoReader* types = Tarvik::Module<FormationTypeInfoReader>::m_instance;
    if (!types) return;
    for (const Config::FormationTypeInfo& type : types->records()) Unit_Set_loadCapsuleFormation_Req(type.id);
}

void Unit_Set::Unit_Set_ZC_LoadCapsuleFormation_Ack(const std::vector<Proto::CapsuleFormationStatus>& statuses)
{
    for (const Proto::CapsuleFormationStatus& status : statuses) {
        // The entry is created even for an empty line-up. Its presence marks the formation as
        // known, and from then on added cards are held to the limits. Slots not in the answer keep
        // their content.
        Pairs& pairs = m_formations[{status.type, status.slot}];
        pairs.clear();
        // Server ids are turned into card ids through the carried cards, so those must be loaded
        // first; an id not found is dropped.
        for (const Proto::CapsuleDeployPair& p : status.pairs)
            if (const Proto::CapsuleCarryStatus* card = Unit_Set_findCapsuleCarryStatusByServerID(p.serverId))
                pairs.push_back({int(card->capsule.id), p.position});
    }
}

void Unit_Set::Unit_Set_ZC_ResetFormation_Ack(uint16_t code)
{
    Tarvik::Log::instance().logdebug_f("P_ZC_ResetFormation_Ack,code=%u", unsigned(code));
}

void Unit_Set::Unit_Set_resetFormation_Req(uint32_t type, uint8_t slot, const std::vector<ClientDeployPair>& pairs)
{
    std::vector<Proto::CapsuleDeployPair> wire;
    // Cards not carried are left out, so the request can hold fewer pairs than the line-up. The
    // whole line-up is sent, not the change.
    for (const ClientDeployPair& p : pairs)
        if (const Proto::CapsuleCarryStatus* card = Unit_Set_getCapsuleCarryStatusByType(uint32_t(p.card)))
            wire.push_back({card->serverId, p.position});
    ModuleRequest::build(Proto::CZ_RESETFORMATION_REQ, [&](Tarvik::Message& m) { m << type << slot << wire; });
}

// --- editing ---

const Config::FormationIndexConfig* Unit_Set::editedSlotConfig() const
{
    if (!m_editing) return nullptr;
    auto type = formationType(m_edited.type);
    // The record stays in its table, so the slot outlives `type`.
    return type && m_edited.slot < type->slots.size() ? &type->slots[m_edited.slot] : nullptr;
}

void Unit_Set::setChange(int oldCard, int newCard, int position)
{
    // -1 stands for no card: (-1, 7, 3) means card 7 arrives at position 3, (7, -1, 3) that it
    // leaves.
    m_change = {oldCard, newCard, position};
}

void Unit_Set::Unit_Set_beginFormation(int type, int slot)
{
    // Cleared first, so an unknown type or slot also ends the edit before it.
    m_editing = false;
    auto record = type >= 0 ? formationType(uint32_t(type)) : nullptr;
    // Callers count slots from 1: with three slots, 1 to 3 pass and are stored as 0 to 2.
    if (!record || slot < 1 || size_t(slot) > record->slots.size()) return;
    m_editing = true;
    m_edited = {uint32_t(type), uint8_t(slot - 1)};
    auto it = m_formations.find(m_edited);
    if (it != m_formations.end()) {
        const Pairs pairs = it->second; // the scripts may edit while handling the event
        for (const ClientDeployPair& p : pairs) {
            setChange(-1, p.card, p.position);
            raiseFormationUpdate();
        }
    }
    // Raised for an empty line-up too, but not when the type or slot was refused above.
    GameEvents::raise(Space::CARD, Ev::FormationUpdateFinish);
}

void Unit_Set::Unit_Set_clearFormation()
{
    if (m_editing) {
        auto it = m_formations.find(m_edited);
        if (it != m_formations.end()) {
            Pairs removed;
            // Emptied before the first event, so handlers already see an empty line-up and may
            // edit it while the removed cards are walked. The entry itself stays, so the limits
            // still apply.
            removed.swap(it->second);
            for (const ClientDeployPair& p : removed) {
                setChange(p.card, -1, p.position);
                raiseFormationUpdate();
            }
        }
    }
    GameEvents::raise(Space::CARD, Ev::FormationUpdateFinish);
}

// Tag 0 asks for the slot's total. Otherwise an explicit limit for the tag wins, and without one
// the positions accepting the tag are counted: four such positions in a slot of maximum 3 give 3.
int Unit_Set::Unit_Set_getFormationMax(int tag) const
{
    const Config::FormationIndexConfig* slot = editedSlotConfig();
    if (!slot) return 0;
    if (tag == 0) return slot->maximum;
    for (const Config::FormationTagLimitConfig& limit : slot->roleLimits)
        if (limit.kind == tag) return limit.maximum;
    int accepting = 0;
    for (const Config::FormationDeployConfig& position : slot->positions)
        accepting += int(std::count(position.tags.begin(), position.tags.end(), tag));
    return std::min(accepting, int(slot->maximum));
}

bool Unit_Set::Unit_Set_getFormationHasdeployTag(int position, int tag) const
{
    const Config::FormationIndexConfig* slot = editedSlotConfig();
    if (!slot) return false;
    for (const Config::FormationDeployConfig& p : slot->positions)
        if (p.position == position) return std::find(p.tags.begin(), p.tags.end(), tag) != p.tags.end();
    return false;
}

// True (with its hint raised) when placing the new card at the position
// would pass the slot's limits.
bool Unit_Set::formationLimitsRefuse(const Pairs& pairs, int position, int card) const
{
    const uint8_t tag = uint8_t(Unit_Set_getCardFormationDeployTag(uint32_t(card)));
    auto tagOf = [this](int c) { return uint8_t(Unit_Set_getCardFormationDeployTag(uint32_t(c))); };
    auto occupant = std::find_if(pairs.begin(), pairs.end(), [&](const ClientDeployPair& p) { return p.position == position; });
    // An occupied position does not raise the total, so the slot maximum is tested only for a free
    // one. Replacing a card of the same tag changes no count at all.
    if (occupant != pairs.end()) {
        if (tagOf(occupant->card) == tag) return false; // a plain replacement
    } else {
        const Config::FormationIndexConfig* slot = editedSlotConfig();
        const int maximum = slot ? slot->maximum : 0;
        if (maximum <= int(pairs.size())) {
            limitHint("Error_001", maximum);
            return true;
        }
    }
    const int tagMax = Unit_Set_getFormationMax(tag);
    const int sameTag = int(std::count_if(pairs.begin(), pairs.end(), [&](const ClientDeployPair& p) { return tagOf(p.card) == tag; }));
    // The count cannot include the occupant, whose tag differs here. With a maximum of 2 and two
    // such cards placed, a third is refused.
    if (sameTag >= tagMax) {
        limitHint("Error_008", tagMax);
        return true;
    }
    return false;
}

// Places a card, moves one already placed, or with a negative card empties the position. Edits
// apply to the local line-up at once; the server hears of them on submit.
void Unit_Set::Unit_Set_addFormationCard(int position, int card)
{
    if (!m_editing) return;
    const uint8_t at = uint8_t(position);
    auto stored = m_formations.find(m_edited);
    if (stored == m_formations.end()) {
        // A formation the server never reported takes its first card without limits.
        Pairs& pairs = m_formations[m_edited];
        if (card >= 0) pairs.push_back({card, at});
        setChange(-1, card, at);
        raiseFormationUpdate();
        return;
    }
    if (!formationType(m_edited.type)) return;
    Pairs& pairs = stored->second;
    // A card already in the line-up only moves, so no count grows and the limits are skipped.
    const bool placed = std::any_of(pairs.begin(), pairs.end(), [&](const ClientDeployPair& p) { return p.card == card; });
    // Checked before the erasing below, so a refused card leaves the line-up untouched.
    if (card >= 0 && !placed && formationLimitsRefuse(pairs, at, card)) return;

    int displaced = -1, oldPosition = -1;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->position == at && it->card == card) return; // already there
        if (it->position == at) {
            displaced = it->card;
            it = pairs.erase(it);
        } else if (it->card == card) {
            oldPosition = it->position;
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    // With 7 at 1 and 9 at 2, moving 7 to 2 first announces (-1, 9, 1), then (-1, 7, 2). If
    // position 2 was free, the first event is (-1, -1, 1), telling that position 1 is empty.
    // During it the moved card is not in the line-up yet.
    if (oldPosition >= 0) {
        // The two swap: the displaced card goes where the moved one stood.
        setChange(-1, displaced, oldPosition);
        if (displaced >= 0) pairs.push_back({displaced, uint8_t(oldPosition)});
        raiseFormationUpdate();
    } else {
        // No card moved, so one event tells both sides: the displaced card leaves and the new one
        // arrives.
        m_change.oldCard = displaced;
    }
    m_change.newCard = card;
    m_change.position = at;
    if (card >= 0) pairs.push_back({card, at});
    raiseFormationUpdate();
}

void Unit_Set::Unit_Set_submitCurFormation(const std::vector<int>& otherTypes)
{
    if (!m_editing) return;
    // Reading through [] creates a missing entry as empty, so cards added afterwards meet the
    // limits.
    const Pairs pairs = m_formations[m_edited];
    Unit_Set_resetFormation_Req(m_edited.type, m_edited.slot, pairs);
    for (int type : otherTypes) {
        if (type < 0 || uint32_t(type) == m_edited.type) continue;
        // The other types take over the line-up in the same slot number, locally before the
        // request goes out.
        m_formations[{uint32_t(type), m_edited.slot}] = pairs;
        Unit_Set_resetFormation_Req(uint32_t(type), m_edited.slot, pairs);
    }
}

// --- queries ---

const std::vector<Unit_Set::ClientDeployPair>* Unit_Set::getFormation(uint32_t type, uint8_t slot) const
{
    auto it = m_formations.find({type, slot});
    return it != m_formations.end() ? &it->second : nullptr;
}

bool Unit_Set::Unit_Set_getCardIsInFormation(int card, int type) const
{
    for (const auto& f : m_formations)
        if (int64_t(f.first.type) == type)
            for (const ClientDeployPair& p : f.second)
                if (p.card == card) return true;
    return false;
}

int Unit_Set::roleCount(const Pairs& pairs, int role) const
{
    // Role 0 counts the whole line-up; a card whose trait record is missing counts for no other
    // role.
    if (role == 0) return int(pairs.size());
    CapsuleTraitInfoReader* traits = Tarvik::Module<CapsuleTraitInfoReader>::m_instance;
    if (!traits) return 0;
    int n = 0;
    for (const ClientDeployPair& p : pairs) {
        auto trait = traits->getItem(uint32_t(Unit_Set_getYangchengtexingID(p.card)), true);
        n += trait && int64_t(trait->roleKind) == role;
    }
    return n;
}

int Unit_Set::Unit_Set_getFormationRoleNum(int type, int slot, int role) const
{
    // Slots 1 to 256 become 0 to 255; a larger one would wrap in the byte and read another slot.
    if (type < 0 || slot < 1 || slot > 256) return 0;
    const Pairs* pairs = getFormation(uint32_t(type), uint8_t(slot - 1));
    return pairs ? roleCount(*pairs, role) : 0;
}

int Unit_Set::Unit_Set_getFormationCurRoleNum(int role) const
{
    const Pairs* pairs = m_editing ? getFormation(m_edited.type, m_edited.slot) : nullptr;
    return pairs ? roleCount(*pairs, role) : 0;
}

// --- chapter levels and enemy line-ups ---

void Unit_Set::announceChapterEnemies(uint32_t deployTemplate)
{
    // Works like the scramble version but raises in the card space. A unit without a template is
    // skipped and the rest are still announced.
    DeployTemplateInfoReader* deploys = Tarvik::Module<DeployTemplateInfoReader>::m_instance;
    UnitTemplateInfoReader* units = Tarvik::Module<UnitTemplateInfoReader>::m_instance;
    auto deploy = deploys ? deploys->getItem(deployTemplate, true) : nullptr;
    if (!deploy || !units) return;
    for (const Config::DeployUnitConfig& entry : deploy->units) {
        auto unit = units->getItem(entry.unitTemplate, true);
        if (!unit) continue;
        m_enemyUpdate = {int(unit->appearance), int(entry.position), int(unit->level)};
        m_change.position = int(entry.position); // the scripts read it as the formation change's position
        GameEvents::raise(Space::CARD, Ev::EnemyFormationUpdate);
    }
}

void Unit_Set::Unit_Set_enterChapterLevel(int level)
{
    ChapterLevelInfoReader* levels = Tarvik::Module<ChapterLevelInfoReader>::m_instance;
    auto record = levels && level >= 0 ? levels->getItem(uint32_t(level), true) : nullptr;
    if (!record) return;
    // Stored only for a level that exists, and before the events, so the handlers and the later
    // attack find the level now shown.
    m_curChapterLevel = level;
    announceChapterEnemies(record->deployTemplate);
}

void Unit_Set::Unit_Set_attackCurChapterLevel()
{
    // The line-up goes out before the challenge. Without an edit in progress this call does
    // nothing and only the challenge is sent.
    Unit_Set_submitCurFormation({});
    Quest_Set::getInstance()->Quest_Set_CZ_ChallengeChapter_Req(uint32_t(m_curChapterLevel));
}

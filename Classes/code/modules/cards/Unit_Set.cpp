// The card store: loading, updating and removing owned cards, the gateway handlers, and
// the plain card queries; growth, formations, skills and attributes have files of their own.
#include "modules/cards/Unit_Set.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

#include "config/ConfigHost.h"
#include "config/cards/capsules.h"
#include "config/cards/formations.h"
#include "config/cards/growth.h"
#include "config/items.h"
#include "framework/log/Log.h"
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/cards/CardRules.h"
#include "modules/frame/PlayerStateEpoch.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/quest/Quest_Set.h"
#include "script/formula/FormulaBridge.h"

namespace {
// Exclusive bound: 10000000 itself does not split, 10000001 is the first id that may.
constexpr uint32_t CompositeCardBase = 10000000;
constexpr float NewCardDelay = 0.5f;
// Faculty kinds as they stand in the statuses the server sends, so they have to agree with the
// server's numbering.
constexpr uint8_t KindLevel = 1, KindStar = 15;
constexpr int NotOwnedGrade = 8;

void commonLog(const std::string& line)
{
    // The script API's common log discards these lines; keep them for debugging.
    Tarvik::Log::instance().logdebug_f("%s", line.c_str());
}
} // namespace

void Unit_Set::init()
{
    m_cards.clear();
    // Called wherever m_cards is altered here: on this reset, for each status stored and for each
    // card removed. A new place that changes the store needs the same call.
    PlayerStateEpoch::changed();
    m_formations.clear();
    m_series.clear();
    m_resetResults.clear();
    m_curChapterLevel = 0;
    m_seriesRunning = false;
    m_seriesTarget = -1;
    // Answers still pending belong to the old session; left queued they would
    // be matched with the new session's answers.
    m_absorbQueue.clear();
    m_trainQueue.clear();
    // The loaded flag, the new-card notices and the absorb display values stay:
    // the flag goes false only when the card list is asked for again.
}

void Unit_Set::update(float dt)
{
    for (auto it = m_newCards.begin(); it != m_newCards.end();) {
        // A notice fires only when its delay drops below zero. With a delay of 0.5 and steps of
        // 0.25 it goes 0.25, 0, -0.25, so the event comes on the third call.
        it->delay -= dt;
        if (it->delay >= 0) {
            ++it;
            continue;
        }
        // The event carries no card id, so the field is set before the raise for listeners to read
        // through getCurNewCard.
        m_curNewCard = it->card;
        it = m_newCards.erase(it);
        GameEvents::raise(Space::CARD, Ev::GetNewCard);
    }
}

// --- store ---

void Unit_Set::Unit_Set_loadPlayerCapsule_Req()
{
    // While the flag is false, cards arriving in updates are stored without a new-card notice, so
    // loading the list does not announce the player's whole collection.
    m_cardsLoaded = false;
    ModuleRequest::sendEmpty(Proto::CZ_LOADPLAYERCAPSULE_REQ);
}

void Unit_Set::Unit_Set_ZC_LoadPlayerCapsule_Ack()
{
    commonLog("LoadPlayerCapsule over");
    // From here on, a card missing from the store counts as new when an update brings it.
    m_cardsLoaded = true;
}

void Unit_Set::queueNewCard(uint32_t card)
{
    m_newCards.push_back({card, NewCardDelay});
}

namespace {

// Level and experience of a status's level faculty; 0, 0 without one.
std::pair<int64_t, int64_t> levelAndExp(const Proto::CapsuleCarryStatus& status)
{
    for (const Proto::FacultyCategoryStatus& f : status.faculties)
        if (f.kind == KindLevel) return {f.level, f.experience};
    return {0, 0};
}

// Experience gained from one status to the next over the experience table of
// growth rule 0; nothing when the level went down.
std::optional<int64_t> experienceGained(const Proto::CapsuleCarryStatus& before, const Proto::CapsuleCarryStatus& after)
{
    const auto [lo, eo] = levelAndExp(before);
    const auto [ln, en] = levelAndExp(after);
    // An empty result means the levels cannot be compared. At an equal level the gain may still be
    // negative, which is why the caller also tests for more than zero.
    if (lo > ln) return std::nullopt;
    FacultyGrowthRuleInfoReader* rules = Tarvik::Module<FacultyGrowthRuleInfoReader>::m_instance;
    auto rule = rules ? rules->getItem(0, true) : nullptr;
    // Going from level 2 with 30 experience to level 4 with 10 starts at 10 - 30 = -20. The loop
    // then adds entries 2 and 3 of the table; if they hold 100 and 150, the gain is 230.
    int64_t gain = en - eo;
    // Without the rule only the plain difference counts. A negative old level starts at entry 0,
    // and levels past the end of the table add nothing.
    if (rule)
        for (int64_t l = std::max<int64_t>(lo, 0); l < ln && l < int64_t(rule->levels.size()); ++l)
            gain += rule->levels[size_t(l)].experience;
    return gain;
}

// value is 0 for a card just obtained and the experience gained for one already owned.
Config::AwardItem cardAward(const Proto::CapsuleCarryStatus& status, uint32_t value)
{
    Config::AwardItem item;
    item.key.kind = Config::AWARD_CAPSULE;
    item.key.body.capsule.id = status.capsule.id;
    item.key.body.capsule.phase = status.capsule.phase;
    item.count = value;
    return item;
}

} // namespace

// Merges the statuses into the store one at a time. Each is compared with the stored status first,
// to decide between a new-card notice, an award item or nothing, and then replaces it. A card
// listed twice is therefore owned by its second entry and compared with the first.
void Unit_Set::Unit_Set_ZC_CapsuleUpdated_Ntf(const std::vector<Proto::CapsuleCarryStatus>& statuses)
{
    Quest_Set* quests = Quest_Set::getInstance();
    std::vector<Config::AwardItem> incomings;
    for (const Proto::CapsuleCarryStatus& status : statuses) {
        const uint32_t card = status.capsule.id;
        auto it = m_cards.find(card);
        const bool owned = it != m_cards.end();
        // One card id can hold only one status, so a second server id for it is reported; the new
        // status still replaces the old one below.
        if (owned && it->second.serverId != status.serverId)
            Config::configHost().messageBox("Server Created Plural Capsule Of Type[" + std::to_string(card) + "]",
                                            "Capsule Error");
        // While quests collect awards, a new card becomes an award item instead of a notice, and
        // an owned card is listed only if it gained experience. Otherwise only new cards matter,
        // and only once the list is loaded.
        if (!quests->getCollecting()) {
            if (!owned && m_cardsLoaded) queueNewCard(card);
        } else if (!owned) {
            incomings.push_back(cardAward(status, 0));
        } else if (auto gain = experienceGained(it->second, status); gain && *gain > 0) {
            // The gain is 64-bit but the count is 32-bit, so a larger gain is capped at 4294967295
            // rather than wrapped to a small number.
            incomings.push_back(cardAward(status, uint32_t(std::min<int64_t>(*gain, UINT32_MAX))));
        }
        // This must follow the comparison above: for an owned card the assignment overwrites the
        // very status that it points to.
        m_cards[card] = status;
        PlayerStateEpoch::changed();
        // Only the card id is passed, so the new status has to be in the store before this call.
        Unit_Set_tryEvolutionCapsule(card);
    }
    // Handed over once for the whole batch; the list is empty when nothing was being collected.
    quests->Quest_Set_addAwardItem(incomings);
}

// The store is keyed by card id while the server names cards by server id, so each removal scans
// the map. An unknown id is skipped and does not count as a change of state.
void Unit_Set::Unit_Set_ZC_CapsuleRemoved_Ntf(const std::vector<uint64_t>& serverIds)
{
    for (uint64_t serverId : serverIds) {
        auto it = std::find_if(m_cards.begin(), m_cards.end(),
                               [&](const auto& c) { return c.second.serverId == serverId; });
        if (it != m_cards.end()) {
            m_cards.erase(it);
            PlayerStateEpoch::changed();
        }
    }
}

// The server knows the card by its server id, so one has to be found in the store first; for a
// card not owned nothing is sent.
void Unit_Set::Unit_Set_CZ_ResetCapsule_Req(uint32_t card, uint8_t kind)
{
    const Proto::CapsuleCarryStatus* status = Unit_Set_getCapsuleCarryStatusByType(card);
    if (!status) return;
    const uint64_t serverId = status->serverId;
    ModuleRequest::build(Proto::CZ_RESETCAPSULE_REQ, [&](Tarvik::Message& m) { m << serverId << kind; });
}

void Unit_Set::Unit_Set_ZC_ResetCapsule_Ack(uint16_t code, const std::vector<Proto::AwardItem>& items)
{
    commonLog("P_ZC_ResetCapsule_Ack , code = " + std::to_string(code));
    const bool ok = code == Proto::ERROR_OK;
    // A refused reset keeps the results of the last successful one. The event is raised either
    // way, after the results are in place, and carries the outcome.
    if (ok) {
        m_resetResults.clear();
        for (const Proto::AwardItem& item : items) m_resetResults.push_back({item.key.type, item.key.small, item.value});
    }
    GameEvents::raiseBool(Space::CARD, Ev::ResetCapsuleResult, ok);
}

void Unit_Set::Unit_Set_processCardCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                               const std::map<std::string, Tarvik::TinyBinary>& params)
{
    // Only params travel with the event; args are kept here for getCustomEventArgs and last until
    // the next custom event replaces them.
    m_customArgs = args;
    GameEvents::raiseCustom(Space::CARD, Ev::CardCustomEventId, number, params);
}

// --- identifiers and lookups ---

bool Unit_Set::Unit_Set_parseCapsuleId(uint32_t id, CapsuleIdParts& out)
{
    // Ids refused here leave out unchanged, so its parts are meaningful only after a true result.
    if (id <= CompositeCardBase) return false;
    return CapsuleInfoReader::parseToNakeId(id, 0, out.nake, out.middle, out.low);
}

// The ids come out in ascending order, since the map is ordered by card id.
std::vector<uint32_t> Unit_Set::Unit_Set_getAllCard() const
{
    std::vector<uint32_t> ids;
    for (const auto& c : m_cards) ids.push_back(c.first);
    return ids;
}

bool Unit_Set::Unit_Set_bHasCard(uint32_t card, int phase) const
{
    const Proto::CapsuleCarryStatus* s = Unit_Set_getCapsuleCarryStatusByType(card);
    return s && int(s->capsule.phase) == phase;
}

// The pointer leads into the store. An update of the same card changes the status in place, but
// removing the card or calling init leaves the pointer dangling.
const Proto::CapsuleCarryStatus* Unit_Set::Unit_Set_getCapsuleCarryStatusByType(uint32_t card) const
{
    auto it = m_cards.find(card);
    return it == m_cards.end() ? nullptr : &it->second;
}

// A linear scan, as the map has no index by server id; the pointer lives as long as one found by
// card id.
const Proto::CapsuleCarryStatus* Unit_Set::Unit_Set_findCapsuleCarryStatusByServerID(uint64_t serverId) const
{
    for (const auto& c : m_cards)
        if (c.second.serverId == serverId) return &c.second;
    return nullptr;
}

// The pointer leads into the status's faculty list, which the card's next update replaces, so use
// it at once and do not keep it.
const Proto::FacultyCategoryStatus* Unit_Set::Unit_Set_getCapsuleFacultyByType(uint32_t card, uint8_t kind) const
{
    const Proto::CapsuleCarryStatus* s = Unit_Set_getCapsuleCarryStatusByType(card);
    if (!s) return nullptr;
    for (const auto& f : s->faculties)
        if (f.kind == kind) return &f;
    return nullptr;
}

// --- per-card numbers ---

int Unit_Set::facultyLevel(uint32_t card, uint8_t kind, int absent) const
{
    const Proto::FacultyCategoryStatus* f = Unit_Set_getCapsuleFacultyByType(card, kind);
    // absent stands for two cases: a card not owned, and an owned card without a faculty of this
    // kind.
    return f ? int(f->level) : absent;
}

int Unit_Set::Unit_Set_getCardPhase(uint32_t card) const
{
    const Proto::CapsuleCarryStatus* s = Unit_Set_getCapsuleCarryStatusByType(card);
    return s ? int(s->capsule.phase) : -1;
}

int Unit_Set::Unit_Set_getCardLv(uint32_t card) const
{
    return facultyLevel(card, KindLevel, -1);
}

int Unit_Set::Unit_Set_getCardCurExp(uint32_t card) const
{
    const Proto::FacultyCategoryStatus* f = Unit_Set_getCapsuleFacultyByType(card, KindLevel);
    return f ? int(f->experience) : -1;
}

int Unit_Set::Unit_Set_getCardCardFacultyLv(uint32_t card, uint8_t kind) const
{
    return facultyLevel(card, kind, -1);
}

int Unit_Set::Unit_Set_getCardStar(uint32_t card) const
{
    return facultyLevel(card, KindStar, -1);
}

int Unit_Set::Unit_Set_getCardFacultySkillMaxLv(uint32_t card, int) const
{
    int out = -1;
    // The bound depends on the phase alone. For a card not owned, phase -1 goes to the formula and
    // its answer decides.
    return computeGet_Skillbound(Unit_Set_getCardPhase(card), out) ? out : -1;
}

int Unit_Set::Unit_Set_getCardGrade(uint32_t card) const
{
    const int phase = Unit_Set_getCardPhase(card);
    if (phase < 0) return NotOwnedGrade;
    // The formula's success is not tested, so this 0 is the grade when it writes nothing.
    int out = 0;
    computeGet_capsule_rank(phase, out);
    return out;
}

const Config::nakeCapsulePhaseInfo* Unit_Set::Unit_Set_getCardPhaseInfo(uint32_t card, int phase) const
{
    CapsuleIdParts id;
    CapsuleInfoReader* capsules = Tarvik::Module<CapsuleInfoReader>::m_instance;
    // The range is checked before the cast to uint8_t, which would turn phase 256 into 0 and -1
    // into 255 and so fetch another phase's entry. Callers may thus pass the -1 of a card not
    // owned and get null.
    if (!Unit_Set_parseCapsuleId(card, id) || !capsules || phase < 0 || phase > 255) return nullptr;
    return capsules->getNakePhaseInfo(id.nake, uint8_t(phase));
}

int Unit_Set::Unit_Set_getCardRare(uint32_t card, int phase) const
{
    const Config::nakeCapsulePhaseInfo* entry = Unit_Set_getCardPhaseInfo(card, phase);
    return entry ? int(entry->rarity) : 0;
}

int Unit_Set::Unit_Set_getCardRare(uint32_t card) const
{
    const int phase = Unit_Set_getCardPhase(card);
    return phase < 0 ? 0 : Unit_Set_getCardRare(card, phase);
}

// Needs no ownership test of its own: phase -1 is refused by Unit_Set_getCardPhaseInfo, and the
// null entry becomes -1.
int Unit_Set::Unit_Set_getCardRace(uint32_t card) const
{
    const Config::nakeCapsulePhaseInfo* entry = Unit_Set_getCardPhaseInfo(card, Unit_Set_getCardPhase(card));
    return entry ? int(entry->race) : -1;
}

int Unit_Set::Unit_Set_getCardAttackType(uint32_t card) const
{
    const Config::nakeCapsulePhaseInfo* entry = Unit_Set_getCardPhaseInfo(card, Unit_Set_getCardPhase(card));
    return entry ? int(entry->normalAttackType) : -1;
}

int Unit_Set::Unit_Set_getCardFormationDeployTag(uint32_t card) const
{
    CapsuleIdParts id;
    CapsuleInfoReader* capsules = Tarvik::Module<CapsuleInfoReader>::m_instance;
    if (!Unit_Set_parseCapsuleId(card, id) || !capsules) return -1;
    auto rec = capsules->getItem(id.nake, true);
    // The tag is read from the card's first phase entry whatever phase is owned, so it can also be
    // asked for a card not in the store.
    return rec && !rec->phases.empty() ? int(rec->phases.front().deployTag) : -1;
}

// Takes the limit from the phase table; the overload without a phase uses the card's level rule
// instead, so the two are not interchangeable.
int Unit_Set::Unit_Set_getCardMaxLevel(uint32_t card, int phase) const
{
    const Config::nakeCapsulePhaseInfo* entry = Unit_Set_getCardPhaseInfo(card, phase);
    return entry ? int(entry->maxLevel) : -1;
}

int Unit_Set::Unit_Set_getCardUnitAppearance(uint32_t card) const
{
    const int phase = Unit_Set_getCardPhase(card);
    // 0 means not owned, while -1 can come back from the appearance rule for an owned card.
    return phase < 0 ? 0 : r_GetCardGenerationUnitAppearance(int(card), phase);
}

int Unit_Set::Unit_Set_getUnitAppearanceNum(int appearance) const
{
    int n = 0;
    // Each comparison adds 0 or 1. The appearance of every owned card is worked out anew on each
    // call, so the cost grows with the collection.
    for (const auto& c : m_cards) n += Unit_Set_getCardUnitAppearance(c.first) == appearance;
    return n;
}

int Unit_Set::Unit_Set_getCardUnitStarAppearance(uint32_t card) const
{
    // Ownership is tested separately because star -1 is ambiguous: an owned card without a star
    // faculty has it too and still goes on to the rule.
    if (!Unit_Set_getCapsuleCarryStatusByType(card)) return 0;
    return r_GetCardUnitAppearanceByStar(int(card), Unit_Set_getCardStar(card));
}

// Copies the text into the one buffer m_text and turns null into "". The next text kept this way
// overwrites it, so a caller that needs two names at once must copy the first.
const char* Unit_Set::keepText(const char* text)
{
    m_text = text ? text : "";
    return m_text.c_str();
}

const char* Unit_Set::Unit_Set_getCardSkillName(uint32_t card)
{
    // Phase -1 of a card not owned is passed on as the generation; a failed lookup there gives "".
    return keepText(r_GetCardGenerateSkillName(int(card), Unit_Set_getCardPhase(card)));
}

const char* Unit_Set::Unit_Set_getCardTalentName(uint32_t card)
{
    return keepText(r_GetCardGenerateTalentName(int(card), Unit_Set_getCardPhase(card)));
}

const char* Unit_Set::Unit_Set_getCardSkillNameByStar(uint32_t card)
{
    return keepText(r_GetCardStarSkillName(int(card), Unit_Set_getCardStar(card)));
}

// --- gateway handlers ---

namespace {

// Reads one record of type R from the message and passes it to the given card method. The method
// is a template argument, so each instance is a plain function that fits the command table, and
// the store is fetched only when a message arrives.
template <class R, void (Unit_Set::*Method)(const R&)>
bool onCards(Tarvik::Session*, Tarvik::Message& message)
{
    R record;
    message >> record;
    (Unit_Set::getInstance()->*Method)(record);
    return true;
}

// The same adapter for answers that consist of a single 16-bit result code.
template <void (Unit_Set::*Method)(uint16_t)>
bool onCode(Tarvik::Session*, Tarvik::Message& message)
{
    uint16_t code = 0;
    message >> code;
    (Unit_Set::getInstance()->*Method)(code);
    return true;
}

// Reads nothing from the message: its arrival alone marks the card list as complete.
bool onLoadPlayerCapsule(Tarvik::Session*, Tarvik::Message&)
{
    Unit_Set::getInstance()->Unit_Set_ZC_LoadPlayerCapsule_Ack();
    return true;
}

bool onResetCapsule(Tarvik::Session*, Tarvik::Message& message)
{
    uint16_t code = 0;
    std::vector<Proto::AwardItem> items;
    // The answer holds two values, which the single-record adapters cannot read; the code has to
    // be taken before the items, in the order they were written.
    message >> code >> items;
    Unit_Set::getInstance()->Unit_Set_ZC_ResetCapsule_Ack(code, items);
    return true;
}

using Statuses = std::vector<Proto::CapsuleCarryStatus>;
using ServerIds = std::vector<uint64_t>;
using Formations = std::vector<Proto::CapsuleFormationStatus>;

// Ties each message id to its handler. The record type given to onCards must match the method's
// parameter or the entry does not compile, and it also fixes how the message body is read.
const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {Proto::ZC_CAPSULEUPDATED_NTF, &onCards<Statuses, &Unit_Set::Unit_Set_ZC_CapsuleUpdated_Ntf>},
    {Proto::ZC_CAPSULEREMOVED_NTF, &onCards<ServerIds, &Unit_Set::Unit_Set_ZC_CapsuleRemoved_Ntf>},
    {Proto::ZC_LOADPLAYERCAPSULE_ACK, &onLoadPlayerCapsule},
    {Proto::ZC_LOADCAPSULEFORMATION_ACK, &onCards<Formations, &Unit_Set::Unit_Set_ZC_LoadCapsuleFormation_Ack>},
    {Proto::ZC_RESETFORMATION_ACK, &onCode<&Unit_Set::Unit_Set_ZC_ResetFormation_Ack>},
    {Proto::ZC_TRAINCAPSULEFACUTLY_ACK, &onCode<&Unit_Set::Unit_Set_ZC_TrainCapsuleFacutly_Ack>},
    {Proto::ZC_ABSORBECAPSULE_ACK, &onCode<&Unit_Set::Unit_Set_ZC_AbsorbeCapsule_Ack>},
    {Proto::ZC_CAPSULEABSORBED_NTF, &onCards<Proto::CapsulePhaseType, &Unit_Set::Unit_Set_ZC_CapsuleAbsorbed_Ntf>},
    {Proto::ZC_RESETCAPSULE_ACK, &onResetCapsule},
    {Proto::ZC_FUNDTOCAPSULEEXP_ACK, &onCode<&Unit_Set::Unit_Set_ZC_FundToCapsuleExp_Ack>},
};

} // namespace

#pragma once
// Cards: the store of owned cards, their growth and the queries of the card screens.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"
#include "modules/frame/ProtoRecords.h"

struct ResourceData;

namespace Config {
struct nakeCapsulePhaseInfo;
struct CapsuleFacultyTrainInfo;
struct FacultyGrowthLevelConfig;
struct FormationIndexConfig;
}

class Unit_Set : public Tarvik::Singleton<Unit_Set> {
public:
    struct CapsuleIdParts {
        uint32_t nake = 0, middle = 0, low = 0;
    };
    struct NewCardInfo {
        uint32_t card = 0;
        float delay = 0;
    };
    // One item of the last successful card reset.
    struct ResetResult {
        uint8_t type = 0;
        uint16_t key = 0;
        uint32_t amount = 0;
    };
    struct AbsorbeCapsuleInfo {
        int fed = 0;
        uint8_t fedPhase = 0;
        int target = 0, targetLevel = 0, targetExp = 0, fedReward = 0, targetReward = 0;
    };
    struct CapsuleFacutlyTrainUpdateCardInfo {
        int card = 0, kind = 0;
    };
    struct MultipleAbsorbeCapsuleInfo {
        int card = 0, phase = 0, appearance = 0, level = 0, grade = 0;
    };
    struct AbsorbedCapsule {
        int id = 0;
        uint8_t generate = 0;
    };

    void init();
    // Counts the new-card notices down; each that runs out raises its event.
    void update(float dt);

    // --- store (loading, changes, removal, reset) ---
    // Also marks the card list as not complete until 426 arrives.
    void Unit_Set_loadPlayerCapsule_Req();
    void Unit_Set_ZC_LoadPlayerCapsule_Ack();
    bool getCardsLoaded() const { return m_cardsLoaded; }
    void Unit_Set_ZC_CapsuleUpdated_Ntf(const std::vector<Proto::CapsuleCarryStatus>& statuses);
    void Unit_Set_ZC_CapsuleRemoved_Ntf(const std::vector<uint64_t>& serverIds);
    void Unit_Set_CZ_ResetCapsule_Req(uint32_t card, uint8_t kind);
    void Unit_Set_ZC_ResetCapsule_Ack(uint16_t code, const std::vector<Proto::AwardItem>& items);
    const std::vector<ResetResult>& getResetResults() const { return m_resetResults; }

    // --- formations (Unit_SetFormation.cpp) ---
    struct FormationKey {
        uint32_t type = 0;
        uint8_t slot = 0; // index into the type's slots
        bool operator<(const FormationKey& o) const { return type != o.type ? type < o.type : slot < o.slot; }
    };
    struct ClientDeployPair {
        int card = 0;
        uint8_t position = 0;
    };
    // The last change the formation events announce; cards are -1 for none.
    struct FormationChange {
        int oldCard = -1, newCard = -1;
        int position = 0;
    };

    void Unit_Set_loadCapsuleFormation_Req(uint32_t type);
    // 444 once per formation type of the FormationTypeInfo table, in key order.
    void Unit_Set_loadAllCapsuleFormation();
    void Unit_Set_ZC_LoadCapsuleFormation_Ack(const std::vector<Proto::CapsuleFormationStatus>& statuses);
    void Unit_Set_ZC_ResetFormation_Ack(uint16_t code);
    // 448 with the pairs whose card is owned.
    void Unit_Set_resetFormation_Req(uint32_t type, uint8_t slot, const std::vector<ClientDeployPair>& pairs);
    // slot is 1-based.
    void Unit_Set_beginFormation(int type, int slot);
    // card -1 empties the position.
    void Unit_Set_addFormationCard(int position, int card);
    void Unit_Set_clearFormation();
    void Unit_Set_submitCurFormation(const std::vector<int>& otherTypes);
    void Unit_Set_attackCurChapterLevel();
    void Unit_Set_enterChapterLevel(int level);

    int Unit_Set_getFormationUpdateCard(bool newCard) const { return newCard ? m_change.newCard : m_change.oldCard; }
    int Unit_Set_getFormationUpdatePos() const { return m_change.position; }
    int Unit_Set_getFormationUpdateLv() const { return m_enemyUpdate.level; }
    int Unit_Set_getEnemyFormationUpdateAppearance() const { return m_enemyUpdate.appearance; }
    int Unit_Set_getCurLevel() const { return m_curChapterLevel; }
    bool Unit_Set_getCardIsInFormation(int card, int type) const;
    // slot is 1-based; role 0 counts every card.
    int Unit_Set_getFormationRoleNum(int type, int slot, int role) const;
    int Unit_Set_getFormationCurRoleNum(int role) const;
    int Unit_Set_getFormationMax(int tag) const;
    bool Unit_Set_getFormationHasdeployTag(int position, int tag) const;
    bool isEditingFormation() const { return m_editing; }
    const std::vector<ClientDeployPair>* getFormation(uint32_t type, uint8_t slot) const;

    // --- enemy line-ups of a raid phase (1078 into space 15 per card) ---
    struct EnemyFormationUpdate {
        int appearance = -1;
        int position = 0;
        int level = 0;
    };
    // Each unit of the deploy template whose unit template exists, in order.
    void Unit_Set_scrambleChallengeAsDeploy(uint32_t deployTemplate);
    void Unit_Set_scrambleChallengeEnemyFormationUpdate(int appearance, int position, int level);
    const EnemyFormationUpdate& getEnemyFormationUpdate() const { return m_enemyUpdate; }

    void Unit_Set_processCardCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                         const std::map<std::string, Tarvik::TinyBinary>& params);
    const std::vector<Tarvik::TinyBinary>& getCustomEventArgs() const { return m_customArgs; }

    // --- identifiers and the store's lookups ---
    // Ids above 10,000,000 split into nake, middle and low; false for the others.
    static bool Unit_Set_parseCapsuleId(uint32_t id, CapsuleIdParts& out);
    static int Unit_Set_getYangchengtexingID(int card) { return card; }
    std::vector<uint32_t> Unit_Set_getAllCard() const;
    // Owned with exactly that phase.
    bool Unit_Set_bHasCard(uint32_t card, int phase) const;
    const Proto::CapsuleCarryStatus* Unit_Set_getCapsuleCarryStatusByType(uint32_t card) const;
    const Proto::CapsuleCarryStatus* Unit_Set_findCapsuleCarryStatusByServerID(uint64_t serverId) const;
    const Proto::FacultyCategoryStatus* Unit_Set_getCapsuleFacultyByType(uint32_t card, uint8_t kind) const;
    uint32_t getCurNewCard() const { return m_curNewCard; }

    // --- per-card numbers; -1 for a card not owned unless said otherwise ---
    int Unit_Set_getCardPhase(uint32_t card) const;
    int Unit_Set_getCardLv(uint32_t card) const;
    int Unit_Set_getCardCurExp(uint32_t card) const;
    int Unit_Set_getCardCardFacultyLv(uint32_t card, uint8_t kind) const;
    int Unit_Set_getCardFacultySkillLv(uint32_t card, uint8_t kind) const { return Unit_Set_getCardCardFacultyLv(card, kind); }
    int Unit_Set_getCardStar(uint32_t card) const;
    int Unit_Set_getCardFacultySkillMaxLv(uint32_t card, int unused) const;
    // 8 for a card not owned.
    int Unit_Set_getCardGrade(uint32_t card) const;
    // 0 when the id is not composite or the phase is absent.
    int Unit_Set_getCardRare(uint32_t card, int phase) const;
    int Unit_Set_getCardRare(uint32_t card) const;
    int Unit_Set_getCardRace(uint32_t card) const;
    int Unit_Set_getCardAttackType(uint32_t card) const;
    int Unit_Set_getCardFormationDeployTag(uint32_t card) const;
    const Config::nakeCapsulePhaseInfo* Unit_Set_getCardPhaseInfo(uint32_t card, int phase) const;
    int Unit_Set_getCardMaxLevel(uint32_t card, int phase) const;
    int Unit_Set_getCardUnitAppearance(uint32_t card) const;
    int Unit_Set_getUnitAppearanceNum(int appearance) const;
    int Unit_Set_getCardUnitStarAppearance(uint32_t card) const;
    int Unit_Set_getCardModelId(uint32_t card) const { return Unit_Set_getCardUnitStarAppearance(card); }
    const char* Unit_Set_getCardSkillName(uint32_t card);
    const char* Unit_Set_getCardTalentName(uint32_t card);
    const char* Unit_Set_getCardSkillNameByStar(uint32_t card);
    const char* Unit_Set_getCardTalentDescription(uint32_t) { return ""; }
    void Unit_Set_ApplyHomePageCardPos() {}
    void Unit_Set_SetHomePageCardPos(const Tarvik::TinyBinary&, bool) {}

    // --- attributes, action cost, names and pictures (Unit_SetAttributes.cpp) ---
    // One attribute (index 0..16) at x over a growth template and convert rule; 0 for missing parts.
    static int Unit_Set_computeAttributeFromRule(int growthTemplate, int convertRule, int index, int x);
    // -1 for an id that does not split, a missing phase entry or no level pair.
    int Unit_Set_getCardQueryStatusLvAttribute(const Proto::CapsuleQueryDesc& desc, int index, bool withBonus) const;
    int Unit_Set_getCardGenerateLvAttribute(uint32_t card, int phase, int index, int level) const;
    int Unit_Set_getCardLvAttribute(uint32_t card, int index, int level) const;
    int Unit_Set_getCardAttribute(uint32_t card, int index) const;
    int Unit_Set_getAbsorbeCapsuleOldAttribute(int index) const;
    int Unit_Set_getCraftLvEffectedAttribute(int craft, int level, uint32_t card, int unused, int index) const;
    // -1 when not owned or without data.
    int Unit_Set_getCardAction(uint32_t card) const;
    int Unit_Set_getFormationActionCost() const;
    const char* Unit_Set_getCardName(uint32_t card);
    const char* Unit_Set_getCardBackground(uint32_t card);
    // Null when the rarity or the key is absent.
    const char* Unit_Set_getRareResource(int rarity, int key);
    const char* Unit_Set_getRareName(int rarity);

    // --- skills (Unit_SetSkills.cpp): texts are "" and numbers 0 for any missing link ---
    // The text of the first pair of a skill growth template's level index; points
    // into the description reader's buffer, valid until its next description.
    static const char* describeSkillLevel(int skillTemplate, int index);
    // The server parameter of that pair; empty when missing.
    static Tarvik::TinyBinary skillLevelServerParam(int skillTemplate, int index, int param);
    // Skill level index 1 of the phase's / the star's skill.
    const char* Unit_Set_getCardSkillDescription(uint32_t card, int phase, int unused);
    const char* Unit_Set_getCardSkillDescriptionByStar(uint32_t card, int star, int unused);
    // At the owned card's skill level (faculty kind 5), plus one when next.
    const char* Unit_Set_getCardSkillDescription(uint32_t card, bool next);
    const char* Unit_Set_getCardSkillDescriptionByStar(uint32_t card, bool next);
    // The phase skill's server parameter at the level of that faculty kind; empty when missing.
    Tarvik::TinyBinary Unit_Set_getCardSkillServerParam(uint32_t card, int kind, int param) const;
    // MP of the phase / the star skill at the owned card's skill level.
    int Unit_Set_getCardMpConsume(uint32_t card) const;
    int Unit_Set_getCardMpConsumeByStar(uint32_t card) const;

    // --- growth: experience over the card's growth rule ---
    // |T| - 1 of the card's level rule; -1 without trait, pair or rule.
    int Unit_Set_getCardMaxLevel(uint32_t card) const;
    int Unit_Set_getCardMaxExp(uint32_t card) const;
    int Unit_Set_getCardExcpetLevelForExp(uint32_t card, int exp, int level) const;
    int Unit_Set_getCardEarnedTotalExp(uint32_t card, int level, int exp, int from) const;
    int Unit_Set_getCardLvUpNeedExp(uint32_t card, int level) const;
    int Unit_Set_getCardEvolutionMaxExp(uint32_t card, int limit) const;
    int Unit_Set_getCardfacultyRewardFormat(uint32_t card, int unused) const;
    int Unit_Set_getCardAbsorbeCapsuledRewardFormat(uint32_t card) const;
    bool Unit_Set_getCardIsAbsorbed(uint32_t a, uint32_t b) const;
    // amount × the last rate of the fund in the global settings; -1 when none.
    int Unit_Set_getCardFundToCapsuleExp(int fund, int amount) const;
    // Appends the fund cost of absorbing the card, one item per fund in ascending order.
    void Unit_Set_getAbsorbeCapsuleCost(uint32_t card, std::vector<ResourceData>& out) const;

    // --- growth: absorbing ---
    void Unit_Set_beginAbsorbeCapsule(int target);
    void Unit_Set_absorbeCapsule(int fed, int target);
    void Unit_Set_endAbsorbeCapsule();
    void Unit_Set_processAbsorbeCapsule(int card, uint8_t phase, bool raise);
    void Unit_Set_ZC_AbsorbeCapsule_Ack(uint16_t code);
    void Unit_Set_ZC_CapsuleAbsorbed_Ntf(const Proto::CapsulePhaseType& card);
    int Unit_Set_getAbsorbeCapsule() const { return m_absorbTarget; }
    AbsorbedCapsule Unit_Set_getAbsorbedCapsule() const { return {m_absorbedCard, m_absorbedPhase}; }
    int Unit_Set_getAbsorbeCapsuleOldLv() const { return m_oldLevel == 0 ? 1 : m_oldLevel; }
    int Unit_Set_getAbsorbeCapsuleOldExp(bool need) const;
    int getAbsorbRewardExp() const { return m_rewardExp; }
    // The appearance of an absorbed card {id, generate}; -1 when the id does not split.
    int Unit_Set_getAbsorbedCapsuleUnitAppearance(int card, int generation) const;
    std::vector<int> Unit_Set_getAbsorbedCapsuleList() const;
    std::vector<int> Unit_Set_getAbsorbedCapsuleLvList() const;
    std::vector<int> Unit_Set_getAbsorbedCapsuleGradeList() const;
    std::vector<int> Unit_Set_getAbsorbedCapsuleEvolutionPointList() const;
    std::vector<int> Unit_Set_getAbsorbedCapsuleEvolutionPointTypeList() const;

    // --- growth: funds to experience, training, evolution ---
    void Unit_Set_CZ_FundToCapsuleExp_Req(uint32_t card, const std::vector<int>& funds, const std::vector<int>& amounts);
    void Unit_Set_ZC_FundToCapsuleExp_Ack(uint16_t code);
    // Kinds 0 evolution, 2 skill, 15 star; none for the others.
    const Config::CapsuleFacultyTrainInfo* Unit_Set_getTrainCapsuleFacutlyType(uint32_t card, int kind) const;
    int Unit_Set_getTrainCapsuleFacutlyResultType(uint32_t card, int kind) const;
    int Unit_Set_getCardEvolutionGeneration(uint32_t card) const;
    int Unit_Set_getCardEvolutionUnitAppearance(uint32_t card) const;
    int Unit_Set_getTrainCapsuleFacutlyCardChangeExp(uint32_t card, int kind) const;
    void Unit_Set_getTrainCapsuleFacutlyConsume(uint32_t card, int kind, int type, bool failedOnly,
                                                std::vector<ResourceData>& out) const;
    int Unit_Set_getTrainCapsuleFacutlyDemand(uint32_t card, int kind, int unused) const;
    int Unit_Set_getCardEvolutionRuleId(uint32_t card) const;
    int Unit_Set_getCardFacultyLvupRuleId(uint32_t card, int kind) const;
    void Unit_Set_processTrainCapsuleFacutlyType(uint32_t card, int kind);
    void Unit_Set_CZ_TrainCapsuleFacutly_Req(uint32_t card, uint32_t record, int kind, const std::vector<int>& bytes);
    void Unit_Set_ZC_TrainCapsuleFacutly_Ack(uint16_t code);
    void Unit_Set_tryEvolutionCapsule(uint32_t card);
    int getLastTrainedCard() const { return m_lastTrainCard; }
    int getLastTrainKind() const { return m_lastTrainKind; }

private:
    const Config::FormationIndexConfig* editedSlotConfig() const;
    int roleCount(const std::vector<ClientDeployPair>& pairs, int role) const;
    bool formationLimitsRefuse(const std::vector<ClientDeployPair>& pairs, int position, int card) const;
    void setChange(int oldCard, int newCard, int position);
    void announceChapterEnemies(uint32_t deployTemplate);

    // The experience table T of the card's level rule; null without trait, pair or rule.
    const std::vector<Config::FacultyGrowthLevelConfig>* levelTable(uint32_t card) const;
    int facultyLevel(uint32_t card, uint8_t kind, int absent) const;
    const char* keepText(const char* text);
    void queueNewCard(uint32_t card);

    bool m_cardsLoaded = false;
    std::vector<Tarvik::TinyBinary> m_customArgs;
    std::map<uint32_t, Proto::CapsuleCarryStatus> m_cards;
    std::vector<ResetResult> m_resetResults;
    std::string m_text;
    int m_lastTrainCard = 0, m_lastTrainKind = 0;
    std::deque<CapsuleFacutlyTrainUpdateCardInfo> m_trainQueue;
    std::deque<AbsorbeCapsuleInfo> m_absorbQueue;
    int m_absorbedCard = 0;
    uint8_t m_absorbedPhase = 0;
    int m_absorbTarget = 0, m_oldLevel = 0, m_oldExp = 0, m_rewardExp = 0;
    uint32_t m_curNewCard = 0;
    std::vector<NewCardInfo> m_newCards;
    bool m_seriesRunning = false;
    int m_seriesTarget = -1;
    std::vector<MultipleAbsorbeCapsuleInfo> m_series;
    int m_seriesOldLevel = 0, m_seriesOldExp = 0;
    EnemyFormationUpdate m_enemyUpdate;

    std::map<FormationKey, std::vector<ClientDeployPair>> m_formations;
    bool m_editing = false;
    FormationKey m_edited;
    FormationChange m_change;
    int m_curChapterLevel = 0;
};

// The enemy cards a raid phase shows, announced one event per card.
#include "config/templates.h"
#include "framework/service/Module.h"
#include "modules/frame/GameEvents.h"
#include "modules/cards/Unit_Set.h"

// Shows the enemies of a deploy template by raising one scramble event per unit whose unit
// template exists; without the deploy template or either table nothing is raised. Appearance,
// position and level travel in shared fields rather than in the event.
void Unit_Set::Unit_Set_scrambleChallengeAsDeploy(uint32_t deployTemplate)
{
    DeployTemplateInfoReader* deploys = Tarvik::Module<DeployTemplateInfoReader>::m_instance;
    UnitTemplateInfoReader* units = Tarvik::Module<UnitTemplateInfoReader>::m_instance;
    if (deploys == nullptr || units == nullptr)
        return;
    DeployTemplateInfoReader::Pointer deploy = deploys->getItem(deployTemplate);
    if (!deploy)
        return;
    for (const Config::DeployUnitConfig& entry : deploy->units) {
        UnitTemplateInfoReader::Pointer unit = units->getItem(entry.unitTemplate);
        if (unit)
            Unit_Set_scrambleChallengeEnemyFormationUpdate(int(unit->appearance), int(entry.position), int(unit->level));
    }
}

void Unit_Set::Unit_Set_scrambleChallengeEnemyFormationUpdate(int appearance, int position, int level)
{
    // Both fields are filled before the raise because the event carries no data, and the next card
    // overwrites them.
    m_enemyUpdate = {appearance, position, level};
    m_change.position = position; // the scripts read it as the formation change's position
    GameEvents::raise(Space::SCRAMBLE, Ev::ScrambleChallengeEnemyFormationUpdate);
}

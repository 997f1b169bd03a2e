-- The card space of the sample pack: counts the enemy units placed for the
-- current chapter level.

enemy_units = 0

enemy_Conditions = function() return true end
function enemy_Actions() enemy_units = enemy_units + 1 end

function main()
  TriggerRegisterEvEnemyFormationUpdateEvent("enemy", "e_enemy")
end

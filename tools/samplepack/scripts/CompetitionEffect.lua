-- The battle-effect space of the sample pack: draws both units' armatures
-- (the house skeleton, role model 50) in the main layer.

UNIT_MODEL = 50

units_Conditions = function() return true end
function units_Actions()
  CreateCompetitionUnit(0, "battle_unit_1", "main", UNIT_MODEL)
  CreateCompetitionUnit(0, "battle_unit_2", "main", UNIT_MODEL)
end

function main()
  TriggerRegisterEvCompetitionEffectCustomMessageEvent("units", "e_units", 1)
end

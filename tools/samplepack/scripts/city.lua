-- The city space of the sample pack. Once the due level-up of the sample craft
-- has completed, the walk goes into the city: the city screen opens the city
-- and starts the craft's next level-up; here that level-up is sped up as soon
-- as its line runs, and once the craft stands at its new level the walk goes
-- on to the chapter battle.

SAMPLE_CRAFT = 29
walk_city = false
accelerated = false
upgraded_to = 0

completed_Conditions = function() return not walk_city end
function completed_Actions()
  walk_city = true
  SendMessageToUI(500, {})
  SendMessageToUI(510, {})
end

lineChanged_Conditions = function() return walk_city and not accelerated end
function lineChanged_Actions()
  accelerated = true
  AccelerateBuildingLvup(SAMPLE_CRAFT)
end

craftUpdated_Conditions = function() return accelerated and upgraded_to == 0 end
function craftUpdated_Actions()
  upgraded_to = GetCraftLv(SAMPLE_CRAFT)
  SendMessageToUI(600, {})
end

function main()
  TriggerRegisterEvProduceLineCompletedEvent("completed", "e_completed")
  TriggerRegisterEvProduceLineStatusChangedEvent("lineChanged", "e_lineChanged")
  TriggerRegisterEvCraftUpdateEvent("craftUpdated", "e_craftUpdated", SAMPLE_CRAFT)
end

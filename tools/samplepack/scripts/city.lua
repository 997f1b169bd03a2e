-- The city space of the sample pack. Once the due level-up of the sample craft
-- has completed, the walk goes into the city: the city screen opens the city
-- and starts the craft's next level-up; once its line runs (the city draws
-- the building) the walk goes on to the chapter battle.

walk_city = false
line_seen = false

completed_Conditions = function() return not walk_city end
function completed_Actions()
  walk_city = true
  SendMessageToUI(500, {})
  SendMessageToUI(510, {})
end

lineChanged_Conditions = function() return walk_city and not line_seen end
function lineChanged_Actions()
  line_seen = true
  SendMessageToUI(600, {})
end

function main()
  TriggerRegisterEvProduceLineCompletedEvent("completed", "e_completed")
  TriggerRegisterEvProduceLineStatusChangedEvent("lineChanged", "e_lineChanged")
end

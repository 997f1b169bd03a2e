-- The battle space of the sample pack: at the start the effect space draws the
-- units, each action is held a little longer, and at the end the result is
-- told to the chapter screen (691 won, 690 lost) and the walk goes on to the chat.

battle_won = nil

function always() return true end

started_Conditions = always
function started_Actions() SendMessageToCompetitionEffect(1, {}) end

action_Conditions = always
function action_Actions() delayProcessNextCompetitionProto(100) end

over_Conditions = function() return battle_won == nil end
function over_Actions()
  battle_won = GetSelfIsWin()
  SendMessageToUI(battle_won and 691 or 690, {})
  SendMessageToUI(700, {})
end

function main()
  TriggerRegisterEvCompetitionStartEvent("started", "e_started")
  TriggerRegisterEvCompetitionActionBeginEvent("action", "e_action")
  TriggerRegisterEvCompetitionOverEvent("over", "e_over")
end

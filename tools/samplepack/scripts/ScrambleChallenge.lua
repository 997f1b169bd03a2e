-- The battle-start space of the sample pack: once the battle's replay is
-- loaded, it is played.

replayed = false

replay_Conditions = function() return not replayed end
function replay_Actions()
  replayed = true
  StartBattleReplay()
end

function main()
  TriggerRegisterEvLoadReplayResultEvent("replay", "e_replay", true)
end

-- The chapter screen of the sample pack: the sample chapter level becomes the
-- current one (its enemy formation is set up in the card space) and is
-- attacked. When the battle space says how the replayed battle ended (690
-- lost, 691 won), the outcome is reported with the unit armatures drawn.

SAMPLE_LEVEL = 1001
UNITS = { "battle_unit_1", "battle_unit_2" }

function always() return true end

attack_Conditions = always
function attack_Actions()
  SetCurChapterLevel(SAMPLE_LEVEL)
  AttackCurChapterLevel()
end

function report(won)
  local drawn = 0
  for _, name in ipairs(UNITS) do
    if GetUIObjectIsExist(name) then drawn = drawn + 1 end
  end
  SendMessageToLogin(3000000 + (won and 100 or 0) + drawn, {})
end

lost_Conditions = always
function lost_Actions() report(false) end
won_Conditions = always
function won_Actions() report(true) end

function main()
  TriggerRegisterEvUICustomMessageEvent("attack", "u_attack", 600)
  TriggerRegisterEvUICustomMessageEvent("lost", "u_lost", 690)
  TriggerRegisterEvUICustomMessageEvent("won", "u_won", 691)
end

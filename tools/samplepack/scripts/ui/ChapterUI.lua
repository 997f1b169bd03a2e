-- The chapter screen of the sample pack: the sample chapter level becomes the
-- current one (its enemy formation is set up in the card space) and is attacked.

SAMPLE_LEVEL = 1001

attack_Conditions = function() return true end
function attack_Actions()
  SetCurChapterLevel(SAMPLE_LEVEL)
  AttackCurChapterLevel()
end

function main()
  TriggerRegisterEvUICustomMessageEvent("attack", "u_attack", 600)
end

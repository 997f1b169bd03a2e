-- The city screen of the sample pack: when the walk reaches the city, the city
-- view fills the main layer (the city module then draws the buildings the
-- production lines report), and the sample craft's next level-up is started.
-- The loading screen's begin and end are counted.

CITY_VIEW = "city"
SAMPLE_CRAFT = 29
city_opened = false
loading_begun = 0
loading_ended = 0

function always() return true end

open_Conditions = function() return not city_opened end
function open_Actions()
  city_opened = true
  CreateCity(0, CITY_VIEW, "main", 960000, 640000)
  SendMessageToLogin(1000000 + GetCraftLv(SAMPLE_CRAFT), {})
end

-- The city space hands over to the battle (600) once the craft is upgraded.
upgraded_Conditions = function() return city_opened end
function upgraded_Actions()
  SendMessageToLogin(2000000 + GetCraftLv(SAMPLE_CRAFT), {})
end

levelUp_Conditions = always
function levelUp_Actions()
  CreateProduceLine(GetCraftBuildingLvUpProduceRule(SAMPLE_CRAFT))
end

loadingBegin_Conditions = always
function loadingBegin_Actions() loading_begun = loading_begun + 1 end

loadingEnd_Conditions = always
function loadingEnd_Actions() loading_ended = loading_ended + 1 end

function main()
  TriggerRegisterEvUICustomMessageEvent("open", "u_open", 500)
  TriggerRegisterEvUICustomMessageEvent("levelUp", "u_levelUp", 510)
  TriggerRegisterEvUICustomMessageEvent("upgraded", "u_upgraded", 600)
  TriggerRegisterEvLoadingBeginEvent("loadingBegin", "e_loadingBegin")
  TriggerRegisterEvLoadingEndEvent("loadingEnd", "e_loadingEnd", 1)
end

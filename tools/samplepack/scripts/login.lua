-- The login space of the sample pack: the road from the login screen into the
-- game. When the login screen is up, press the channel login (the Java side
-- plays the channel SDK and hands over the server list); once the list is in,
-- pick the first server, and log in once the gateway session is open. A new
-- account gets a role. The role is then selected and the game entered by the
-- login module. Once the game's data is loaded (1040) and the due level-up
-- has completed, the walk goes on from the city space (city.lua); each step
-- hands over to the next with a UI message: 500 and 510 the city, 600 the
-- chapter battle, 700 the chat, 800 the ranking.
--
-- The walk tells how each of its steps ended with a login custom event,
-- SendMessageToLogin(kind * 1000000 + detail, {}), which the host sees as
-- game event 1037 with that value:
--   1 city entered       detail: the sample craft's level as the city opens
--   2 building upgraded  detail: the craft's level after the level-up
--   3 battle replayed    detail: 100 when won, plus the unit armatures drawn
--   4 chat message       detail: 1 when the line read back is the one sent
--   5 ranking listed     detail: the score of the first entry

function always() return true end

returned_Conditions = always
function returned_Actions()
  HorvuLogin()
end

serverlist_Conditions = always
function serverlist_Actions()
  local servers = GetServerList()
  if servers ~= nil and servers[1] ~= nil then
    SelectServer(servers[1])
  end
end

connected_Conditions = always
function connected_Actions()
  AccountLogin("", "")
end

noRole_Conditions = always
function noRole_Actions()
  CreatePlayer("Hero")
end

function main()
  TriggerRegisterEvReturnLoginEvent("returned", "ev_returned")
  TriggerRegisterEvLoadingServerListFinishedEvent("serverlist", "ev_serverlist")
  TriggerRegisterEvServerConnectEvent("connected", "ev_connected")
  TriggerRegisterEvCreatePlayerEvent("noRole", "ev_noRole")
end

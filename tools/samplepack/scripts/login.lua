-- The login space of the sample pack: the road from the login screen into the
-- game. The channel login itself is the Java side's; once its server list is
-- in, pick the first server, and log in once the gateway session is open. A
-- new account gets a role. The role is then selected and the game entered by
-- the login module. Once the game's data is loaded (1040) and the due
-- level-up has completed, the walk goes on from the city space (city.lua);
-- each step hands over to the next with a UI message: 500 and 510 the city,
-- 600 the chapter battle, 700 the chat, 800 the ranking.

function always() return true end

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
  TriggerRegisterEvLoadingServerListFinishedEvent("serverlist", "ev_serverlist")
  TriggerRegisterEvServerConnectEvent("connected", "ev_connected")
  TriggerRegisterEvCreatePlayerEvent("noRole", "ev_noRole")
end

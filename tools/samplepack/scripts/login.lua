-- The login space of the sample pack: the road from the login screen into the
-- game. The channel login itself is the Java side's; once its server list is
-- in, pick the first server, and log in once the gateway session is open. A
-- new account gets a role. The role is then selected and the game entered by
-- the login module; once the game's data is loaded the walk goes on in the UI
-- spaces (module events come here with no task group open, so the UI work
-- starts in a UI trigger).

-- The UI messages of the walk, in its order.
WALK_CHAT = 700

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

loaded_Conditions = always
function loaded_Actions()
  SendMessageToUI(WALK_CHAT, {})
end

function main()
  TriggerRegisterEvLoadingServerListFinishedEvent("serverlist", "ev_serverlist")
  TriggerRegisterEvServerConnectEvent("connected", "ev_connected")
  TriggerRegisterEvCreatePlayerEvent("noRole", "ev_noRole")
  TriggerRegisterEvSucceedLoadDataEvent("loaded", "ev_loaded")
end

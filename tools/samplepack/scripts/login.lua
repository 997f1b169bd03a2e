-- The login space of the sample pack: the road from the login screen into the
-- game. The channel login itself is the Java side's; once its server list is
-- in, pick the first server, and log in once the gateway session is open.
-- The role is then selected and the game entered by the login module.

function serverlist_Conditions() return true end
function serverlist_Actions()
  local servers = GetServerList()
  if servers ~= nil and servers[1] ~= nil then
    SelectServer(servers[1])
  end
end

function connected_Conditions() return true end
function connected_Actions()
  AccountLogin("", "")
end

function main()
  TriggerRegisterEvLoadingServerListFinishedEvent("serverlist", "ev_serverlist")
  TriggerRegisterEvServerConnectEvent("connected", "ev_connected")
end

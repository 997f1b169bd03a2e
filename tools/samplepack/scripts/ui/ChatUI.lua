-- The chat screen of the sample pack: one world line is checked and sent, and
-- read back from the world channel when the gateway's broadcast of it arrives.
-- Then the walk goes on to the ranking.

CHAT_TEXT = "hello from kelm"
chat_sent = nil
chat_read_back = nil

function always() return true end

-- The text of the world channel's last line (its fifth value).
function lastWorldLine()
  local count = GetAllChatItemNum(0)
  if count == 0 then return nil end
  local info = GetChatItemInfo(0, count - 1)
  if info == nil or info[5] == nil then return nil end
  return EncryptToString(info[5])
end

send_Conditions = always
function send_Actions()
  if CheckChatMessage(CHAT_TEXT) ~= 0 then return end
  chat_sent = CHAT_TEXT
  SendChatMessage(0, 0, 0, CHAT_TEXT)
end

-- Only a world line that arrives after ours was sent counts.
received_Conditions = function() return chat_sent ~= nil and chat_read_back == nil end
function received_Actions()
  chat_read_back = lastWorldLine()
  SendMessageToLogin(4000000 + (chat_read_back == chat_sent and 1 or 0), {})
  if chat_read_back == chat_sent then
    SendMessageToUI(800, {})
  end
end

function main()
  TriggerRegisterEvUICustomMessageEvent("send", "u_send", 700)
  TriggerRegisterEvReceiveChatMessageEvent("received", "e_received", 0)
end

-- The ranking screen of the sample pack: asks for the daily list of rank kind
-- 1 and reads its first entry when the answer is in.

RANK_KIND = 1
rank_first = nil

function always() return true end

query_Conditions = always
function query_Actions()
  QueryRankListDaily(RANK_KIND)
end

listed_Conditions = always
function listed_Actions()
  local entry = getQueryRankListDailyByRankType(RANK_KIND, 0)
  if entry ~= nil and entry[2] ~= nil then
    rank_first = EncryptToString(entry[2]) .. " " .. EncryptDataToInt(entry[3])
    SendMessageToLogin(5000000 + EncryptDataToInt(entry[3]), {})
  end
end

function main()
  TriggerRegisterEvUICustomMessageEvent("query", "u_query", 800)
  TriggerRegisterEvQueryRankListDailyResultEvent("listed", "e_listed", true)
end

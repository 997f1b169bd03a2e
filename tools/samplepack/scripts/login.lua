-- The login space of the sample pack: the road from the login screen into the
-- game. The calls into the game come from the script API; without it this
-- space only records that it is up.
kelm_sample_login = { loaded = true }

function main()
end

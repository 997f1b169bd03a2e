-- The login screen's UI space of the sample pack.
kelm_sample_loginUI = { loaded = true }

function main()
end

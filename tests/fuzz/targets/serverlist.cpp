// The server-list texts the login module reads: the first byte picks the IPv4 or
// IPv6 form, the text up to the first newline is the list, the rest the recent list.
#include <string>

#include "FuzzTarget.h"
#include "modules/login/Login_Set.h"

KELM_FUZZ_TARGET(serverlist, data, size)
{
    kelmfuzz::quietLog();
    static Login_Set* login = new Login_Set();
    if (size == 0)
        return 0;
    login->Login_Set_setNetworkEnviroment(data[0] & 1);
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t cut = text.find('\n');
    std::string servers = text.substr(0, cut);
    std::string recent = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    login->Login_Set_doParseServerStr(servers, recent);
    std::vector<int> ids;
    login->Login_Set_getServerList(ids);
    login->Login_Set_getRecentLoginServerList(ids);
    for (int id : ids)
        login->Login_Set_getServerState(uint32_t(id));
    return 0;
}

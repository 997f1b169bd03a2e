// The installed Java-side adapter and the calls that answer empty or do nothing without it.
#include "modules/frame/JavaSideCalls.h"

namespace ModuleJava {

namespace {
ModuleJavaSide* g_side = nullptr;
}

void setJavaSide(ModuleJavaSide* side) { g_side = side; }
ModuleJavaSide* getJavaSide() { return g_side; }
std::string getUID() { return g_side ? g_side->getUID() : std::string(); }
std::string getSDKCurTime() { return g_side ? g_side->getSDKCurTime() : std::string(); }
std::string getServerKey() { return g_side ? g_side->getServerKey() : std::string(); }
void HorvuCreateRole()
{
    if (g_side)
        g_side->HorvuCreateRole();
}
void HorvuLoginRole()
{
    if (g_side)
        g_side->HorvuLoginRole();
}
void PurchasePay(const std::string& name, int amount, const std::string& order, int goodsId)
{
    if (g_side)
        g_side->PurchasePay(name, amount, order, goodsId);
}

} // namespace ModuleJava

#pragma once
// The Java-side calls the game modules make. The native bridge installs an
// adapter at start-up; without one, texts are empty and reports do nothing.
#include <string>

class ModuleJavaSide {
public:
    virtual ~ModuleJavaSide() = default;
    virtual std::string getUID() = 0;
    virtual std::string getSDKCurTime() = 0;
    virtual std::string getServerKey() = 0;
    virtual void HorvuCreateRole() = 0;
    virtual void HorvuLoginRole() = 0;
    // Opens the platform payment screen for goods.
    virtual void PurchasePay(const std::string& name, int amount, const std::string& order, int goodsId) = 0;
};

namespace ModuleJava {
void setJavaSide(ModuleJavaSide* side);
ModuleJavaSide* getJavaSide();
std::string getUID();
std::string getSDKCurTime();
std::string getServerKey();
void HorvuCreateRole();
void HorvuLoginRole();
void PurchasePay(const std::string& name, int amount, const std::string& order, int goodsId);
} // namespace ModuleJava

/*
 * Lets a test drive the bridge with no real game modules behind it. Action calls on the login fake
 * and engine log lines go into one journal, so a test can compare their order as well as their
 * text. The value getters answer from public fields and maps that the test fills in, and leave no
 * journal entry. The fixture scope owns the journal and both fakes and hooks them into
 * process-wide places, so only one scope should be alive at a time.
 */
#pragma once
// Recording stand-ins for the login and property modules, and an engine-log capture.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineLog.h"
#include "jni/bridge/BridgeModules.h"

// Shared journal: log lines and module calls interleaved in order.
struct BridgeJournal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
};

// Holds the journal by reference, so the journal must outlive it. An entry is "login ", the method
// name without its Login_Set_ prefix, then the arguments: a redeem result of 3 gives "login
// ExchangeRedeemCodeResult 3".
class FakeLoginModule : public BridgeLoginModule {
public:
    explicit FakeLoginModule(BridgeJournal& j) : m_j(j) {}
    void Login_Set_OpenGameExitUI() override {
        // Throws before the journal is touched, so a failed call leaves no entry.
        if (throwing) throw std::runtime_error("the exit screen broke");
        m_j.add("login OpenGameExitUI");
    }
    void Login_Set_SDKonCreateSuccess() override { m_j.add("login SDKonCreateSuccess"); }
    void Login_Set_ExchangeRedeemCodeResult(int code) override {
        m_j.add("login ExchangeRedeemCodeResult " + std::to_string(code));
    }
    void Login_Set_ApplyPHPLoginInfo() override { m_j.add("login ApplyPHPLoginInfo"); }
    void Login_Set_sendLogoutToLoginUIMessageNotUseLogin() override {
        m_j.add("login sendLogoutToLoginUIMessageNotUseLogin");
    }
    void Login_Set_sendLogoutToLoginUIMessage() override { m_j.add("login sendLogoutToLoginUIMessage"); }
    void Login_Set_sendLoginResultMessage(bool ok) override {
        m_j.add(std::string("login sendLoginResultMessage ") + (ok ? "1" : "0"));
    }
    void Login_Set_sendLogoutResultMessage(bool ok) override {
        m_j.add(std::string("login sendLogoutResultMessage ") + (ok ? "1" : "0"));
    }
    void Login_Set_doParseServerStr(const std::string& list, const std::string& recent) override {
        // The brackets keep empty texts visible: two empty strings give "[] []" after the name.
        m_j.add("login doParseServerStr [" + list + "] [" + recent + "]");
    }
    int roleCreateTime() override {
        if (throwing) throw std::runtime_error("no role yet");
        return createTime;
    }
    std::string Login_Set_getServerName() override { return serverName; }
    int selectedServerId() override { return serverId; }
    std::string Login_Set_getPlayerNickName() override { return nickName; }
    int Login_Set_getAccountID() override { return accountId; }

    bool throwing = false;  // the calls above that can, throw
    int createTime = 0;
    std::string serverName;
    int serverId = 0;
    std::string nickName;
    int accountId = 0;

private:
    BridgeJournal& m_j;
};

// Holds no funds or crafts until some "arrive"; like the real module, unknown ids answer 0.
class FakePropertyModule : public BridgePropertyModule {
public:
    int Property_Set_getRoleFund(int fund) override { return get(funds, fund); }
    int Property_Set_getRoleFundUpdateTime(int fund) override { return get(fundTimes, fund); }
    int Property_Set_getCraftLv(int craft) override { return get(crafts, craft); }

    // Amounts and update times are separate maps: a fund set only in funds still answers 0 for its
    // time.
    std::map<int, int> funds, fundTimes, crafts;

private:
    static int get(const std::map<int, int>& m, int key) {
        // find() rather than operator[], which would insert the missing key and cannot be used on
        // a const map.
        auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    }
};

// Installs the fakes and a log capture for one test; undoes both at the end.
class BridgeFixtureScope {
public:
    BridgeFixtureScope() : login(journal) {
        engine::setLogHook([this](const std::string& line) { journal.add("log " + line); });
        engine::MessageBox::clear();
        // The providers return addresses of this scope's own members, valid only while the scope
        // lives.
        setBridgeModules([this] { return &login; }, [this] { return &property; });
    }
    // Runs before the members are destroyed, so the hooks that captured this are gone before the
    // journal and the fakes are.
    ~BridgeFixtureScope() {
        setBridgeModules(nullptr, nullptr);
        engine::setLogHook(nullptr);
        engine::MessageBox::clear();
    }
    // A copy's login fake would still write to the first scope's journal, and its destructor would
    // remove the hooks early.
    BridgeFixtureScope(const BridgeFixtureScope&) = delete;
    BridgeFixtureScope& operator=(const BridgeFixtureScope&) = delete;

    // Must stay declared before login: members are built in this order, and login binds a
    // reference to it.
    BridgeJournal journal;
    FakeLoginModule login;
    FakePropertyModule property;
};

#include "shell/app/StartupWiring.h"

#include <mutex>
#include <string>

#include "config/ConfigHost.h"
#include "config/login.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/ScriptEventSink.h"
#include "modules/login/Login_Set.h"
#include "shell/app/ModuleWorldLinks.h"
#include "script/controller/CLuaController.h"
#include "script/controller/QuiraScriptFiles.h"
#include "shell/LoginConfigSource.h"
#include "shell/patch/ShellPatchStarter.h"
#include "shell/world/ShellWorldLinks.h"

namespace {

// The first row of the login configuration table, for the installer and the
// patch downloader (the login module keeps its own copy of the entries).
class ConfigInfoSource : public LoginConfigSource {
public:
    std::string getConfigVersion() override { return field(&Config::ConfigInfo::release); }
    std::string getVersionUrl() override { return field(&Config::ConfigInfo::versionUrl); }
    std::string getPackageUrl() override { return field(&Config::ConfigInfo::packageUrl); }
    std::string getNoticeUrl() override { return field(&Config::ConfigInfo::noticeUrl); }
    void setHomePageUrl(const std::string& url) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_homePage = url;
    }
    // Called on the notice thread: the result first, then the ready flag that
    // the login module's update turns into the notice event.
    void setNoticeResult(bool ok) override
    {
        Login_Set* login = Login_Set::getInstance();
        login->setIsLiginNotic(ok);
        login->setIsApplyLiginNotic(true);
    }

private:
    std::string field(ClientString Config::ConfigInfo::*member)
    {
        ConfigInfoReader* reader = ConfigInfoReader::create();
        if (reader->size() == 0) reader->extendedInitial(true);
        for (const auto& row : reader->records())
            if (row) return ((*row).*member).str();
        return std::string();
    }
    std::mutex m_lock;
    std::string m_homePage;
};

// Script lookup through the engine's search paths (patch folders first).
class EngineScriptFiles : public QuiraScriptFiles {
public:
    std::vector<std::string> getSearchPaths() const override
    {
        return engine::FileUtils::getInstance()->getSearchPaths();
    }
    void setSearchPaths(const std::vector<std::string>& paths) override
    {
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }
    std::string fullPathForFilename(const std::string& name) override
    {
        return engine::FileUtils::getInstance()->fullPathForFilename(name);
    }
    bool isFileExist(const std::string& path) override { return engine::FileUtils::getInstance()->isFileExist(path); }
};

// The tables' file lookup and message box, over the engine.
class EngineConfigHost : public Config::ConfigHost {
public:
    std::string fullPathForFilename(const std::string& relative) override
    {
        return engine::FileUtils::getInstance()->fullPathForFilename(relative);
    }
    bool getFileData(const std::string& relative, std::vector<char>& out) override
    {
        std::vector<unsigned char> bytes;
        if (!engine::FileUtils::getInstance()->getFileData(relative, bytes)) return false;
        out.assign(bytes.begin(), bytes.end());
        return true;
    }
    void messageBox(const std::string& text, const std::string& title) override
    {
        engine::MessageBox::show(text, title);
    }
};

}  // namespace

namespace StartupWiring {

void wireShell(WorldLinks* upper)
{
    static ConfigInfoSource configSource;
    static EngineScriptFiles scriptFiles;
    static EngineConfigHost configHost;
    static ShellPatchStarter patchStarter;
    static ShellWorldLinks links;
    Config::setConfigHost(&configHost);
    setLoginConfigSource(&configSource);
    CLuaController::setScriptFiles(&scriptFiles);
    static ModuleWorldLinks moduleLinks;
    if (NetMessage* net = NetMessage::create()) {
        net->setPatchStarter(&patchStarter);
        net->setGatewayHost(Login_Set::getInstance());
    }
    ScriptEventSink::install();
    links.setUpper(upper ? upper : &moduleLinks);
    setWorldLinks(&links);
}

}  // namespace StartupWiring

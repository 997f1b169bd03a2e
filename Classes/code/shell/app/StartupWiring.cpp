// The adapters start-up installs into the lower layers' seams, and the wiring call that
// installs them all.
#include "shell/app/StartupWiring.h"

#include <string>

#include "config/ConfigHost.h"
#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "framework/log/Log.h"
#include "framework/net/NetMessage.h"
#include "framework/service/Settings.h"
#include "modules/battle/ConfigCompetitionTables.h"
#include "modules/frame/ModuleTableServices.h"
#include "modules/frame/ModuleScriptSide.h"
#include "modules/frame/ProtectedStore.h"
#include "modules/frame/ScriptEventSink.h"
#include "modules/frame/UserDefaults.h"
#include "modules/login/Login_Set.h"
#include "modules/property/Property_Set.h"
#include "shell/app/ModuleWorldLinks.h"
#include "script/controller/CLuaController.h"
#include "script/controller/QuiraScriptFiles.h"
#include "script/task/DelayTaskGroupManage.h"
#include "scriptapi/system/ModuleScriptAdapter.h"
#include "shell/LoginConfigSource.h"
#include "shell/patch/ShellPatchStarter.h"
#include "shell/patch/UncompressProgressCallback.h"
#include "shell/world/ShellWorldLinks.h"
#include "script/timer/KDTimer_Set.h"
#include "ui/UIManager.h"
#include "ui/city/CityNodeOps.h"

namespace {

// The login module's first configuration entry, as Login_Set_loadConfig
// took it at launch, for the installer and the patch downloader: a data patch
// that reloads the tables cannot change their course mid-run.
class LoginModuleConfigSource : public LoginConfigSource {
public:
    std::string getConfigVersion() override { return slot(9); }
    std::string getVersionUrl() override { return slot(4); }
    std::string getPackageUrl() override { return slot(5); }
    std::string getNoticeUrl() override { return slot(15); }
    // Called on the patch worker; the login module guards the text.
    void setHomePageUrl(const std::string& url) override { Login_Set::getInstance()->Login_Set_setHomePageUrl(url); }
    // Called on the notice thread: the result first, then the ready flag that
    // the login module's update turns into the notice event.
    void setNoticeResult(bool ok) override
    {
        Login_Set* login = Login_Set::getInstance();
        login->setIsLiginNotic(ok);
        login->setIsApplyLiginNotic(true);
    }

private:
    static std::string slot(size_t index) { return Login_Set::getInstance()->Login_Set_getFirstConfig().slots[index]; }
};

// Each file the installer or the patch downloader has written, at trace level,
// so a log shows how far an interrupted unpacking got.
class UnpackedFileLog : public UnpackedFileListener {
public:
    void onFileUnpacked(const UncompressProgressCallback& from, const std::string& fileName) override
    {
        Tarvik::Log::instance().logtrace_f("unpacked %s (%u/%u)", fileName.c_str(), from.m_filesWritten.load(),
                                           from.m_filesTotal.load());
    }
};

// The modules' saved settings are the engine's user defaults.
class EngineModuleDefaults : public ModuleUserDefaults {
public:
    std::string getStringForKey(const std::string& key) override
    {
        return engine::UserDefault::getInstance()->getStringForKey(key);
    }
    void setStringForKey(const std::string& key, const std::string& value) override
    {
        engine::UserDefault::getInstance()->setStringForKey(key, value);
    }
};

// The remembered password, encrypted under a key file in the engine's
// writable folder (beside the user defaults). The folder is read at each
// call, so a host may set it after the wiring.
class WritableFolderProtectedStore : public ProtectedStore {
public:
    bool put(const std::string& name, const std::string& value) override { return store().put(name, value); }
    bool get(const std::string& name, std::string& value) override { return store().get(name, value); }
    bool erase(const std::string& name) override { return store().erase(name); }

private:
    static DesktopProtectedStore store() { return DesktopProtectedStore(writableRoot()); }
    static std::string writableRoot()
    {
        std::string root = engine::FileUtils::getInstance()->getWritablePath();
        if (root.empty()) root = Tarvik::Settings::instance().get("writableRoot", "");
        return root.empty() ? std::string(".") : root;
    }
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
    // The engine's full path of a resource is a file on disk (absolute) or an
    // entry of the package (or the name itself, when nothing holds it).
    bool isPackaged(const std::string& fullPath) override
    {
        return !engine::FileUtils::getInstance()->isAbsolutePath(fullPath);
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
    static LoginModuleConfigSource configSource;
    static EngineModuleDefaults moduleDefaults;
    static WritableFolderProtectedStore protectedStore;
    static EngineScriptFiles scriptFiles;
    static EngineConfigHost configHost;
    static ShellPatchStarter patchStarter;
    static ShellWorldLinks links;
    static ModuleTableServices tableServices;
    static CityNodeOps cityNodeOps;
    static ModuleScriptAdapter moduleScriptSide;
    // The engine's own lines (asserts, message boxes, file and socket
    // failures) join the game's log rather than a bare stderr.
    engine::setLogHook([](const std::string& line) { Tarvik::Log::instance().loginfo_f("%s", line.c_str()); });
    Config::setConfigHost(&configHost);
    Config::setServices(&tableServices);
    static ConfigCompetitionTables competitionTables;
    CompetitionTables::install(&competitionTables);
    ModuleScript::setScriptSide(&moduleScriptSide);
    setLoginConfigSource(&configSource);
    CLuaController::setScriptFiles(&scriptFiles);
    static ModuleWorldLinks moduleLinks;
    static UnpackedFileLog unpackedFileLog;
    UncompressProgressCallback::setUnpackedFileListener(&unpackedFileLog);
    if (NetMessage* net = NetMessage::create()) {
        net->setPatchStarter(&patchStarter);
        net->setGatewayHost(Login_Set::getInstance());
    }
    ScriptEventSink::install();
    setModuleUserDefaults(&moduleDefaults);
    setProtectedStore(&protectedStore);
    Property_Set::setCoolDownUpdateHook([](int id) { UIManager::getInstance()->coolDownUpdate(id); });
    Login_Set::setExitDialogHook([] { UIManager::getInstance()->triggerSystemExitEvent(); });
    KDTimer_Set::getInstance()->setSink(UIManager::getInstance());
    setCityNodes(&cityNodeOps);
    setQuiraMessageBox([](const char* text, const char* title) { engine::MessageBox::show(text, title); });
    links.setUpper(upper ? upper : &moduleLinks);
    setWorldLinks(&links);
}

}  // namespace StartupWiring

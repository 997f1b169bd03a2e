#pragma once
#include <map>
#include <string>
#include <vector>

#include "script/space/QuiraSpace.h"

class QuiraMessage;
class QuiraScriptFiles;

// The script space being served by the delivery in progress (kept after it returns).
extern int g_SpaceType;
extern QuiraSpace* GQuiraSpace;

struct QuiraSpaceInfo {
    std::string folder;
    QuiraSpaceHandle handle; // resolved through the bank, so a closed space is never reached
    std::vector<std::string> files;
};

// The table of the game's script spaces by controller id, and the one entry through
// which modules, the UI and the shell deliver event messages.
class CLuaController {
public:
    typedef int QuiraSpaceType; // the controller id, not the space type

    struct TableRow {
        const char* name;
        const char* folder;
        const char* file;
        QUIRA_SPACETYPE type;
        int id;
    };
    static const std::vector<TableRow>& spaceTable();
    static const std::vector<std::string>& ruleFiles();

    static void Initialize();
    static bool isInitialed() { return s_isInitialed; }
    static int reloadAllSpaces();
    static int ReloadSpace(const char* name, const char* folder, const char* file, QUIRA_SPACETYPE type, int id);
    static void Dofile(int id, const char* relative);
    static std::string GetLuaFullPath(const std::string& relative);
    static void ActiveSpaceMessage(int id, QuiraMessage* message);
    static QuiraSpace* GetQuiraSpace_ByQST(int id);
    static const std::string& getScriptRoot() { return s_scriptRoot; }

    static bool HasEvent(int id, uint16_t type, QuiraMessage* message);
    static int RunLuaFunction(int id, const char* name, int argc, const QuiraVariant* args);
    static void Register(QuiraSpace* space, int id, const char* displayName, const char* folder);
    static void ProcessReloadDoFileLuaFile(std::vector<std::string>& names);
    static bool FileExists(const char* path);
    static void InitTempSpace() {}
    static void ResetGlobalParam() {}
    static void update() {}

    // The file lookup (not owned); null restores the plain disk lookup.
    static void setScriptFiles(QuiraScriptFiles* files);
    static QuiraScriptFiles& scriptFiles();
    // Forgets every entry; called when the space bank is released.
    static void clearTable();
    // Back to the state before Initialize (tests).
    static void reset();

private:
    static std::map<int, QuiraSpaceInfo> s_QSMap;
    static bool s_isInitialed;
    static std::string s_scriptRoot;
};

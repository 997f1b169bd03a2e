// The script controller: the script files and spaces it creates and reloads, the tool
// session policy, and delivering events to the spaces.
#include "script/controller/CLuaController.h"

#include <algorithm>
#include <memory>

#include "framework/service/Module.h"
#include "framework/util/StringSplit.h"
#include "script/controller/QuiraScriptFiles.h"
#include "script/event/QuiraEvents.h"
#include "script/param/QuiraMessageParamManager_Set.h"
#include "script/service/QuiraScriptManager.h"
#include "script/service/QuiraService.h"
#include "script/space/QuiraSpaceBank.h"

// Set by ActiveSpaceMessage to the id of the space it delivers to; 0 is also the id of the login
// space, so the value alone does not tell whether a delivery has happened.
int g_SpaceType = 0;
QuiraSpace* GQuiraSpace = nullptr;

std::map<int, QuiraSpaceInfo> CLuaController::s_QSMap;
bool CLuaController::s_isInitialed = false;
std::string CLuaController::s_scriptRoot;

namespace {
QuiraScriptFiles* g_files = nullptr;
const uint16_t SPACE_POOL = 200;
} // namespace

// Rows load from top to bottom. The number before the last is the space type, the last one the
// controller id, and the two differ: ScrambleChallenge has type 8 but id 15. Ids must stay unique,
// because s_QSMap is keyed by them and a second row with a used id would reload the first row's
// space with another file. Id 13 must stay too, since the rule files and the formula calls look it
// up.
const std::vector<CLuaController::TableRow>& CLuaController::spaceTable()
{
    static const std::vector<TableRow> table = {
        {"login", "", "login.lua", 1, 0},
        {"Competition", "", "Competition.lua", 2, 2},
        {"CompetitionUI", "", "CompetitionEffect.lua", 3, 3},
        {"loginUI", "ui", "loginUI.lua", 0, 1},
        {"ErrorHint", "", "errorhint.lua", 4, 4},
        {"ErrorHintUI", "ui", "errorhintUI.lua", 0, 5},
        {"MainUI", "ui", "MainUI.lua", 0, 6},
        {"BattleUI", "ui", "BattleUI.lua", 0, 7},
        {"SundryUI", "ui", "SundryUI.lua", 0, 8},
        {"Card", "", "card.lua", 5, 9},
        {"FormationUI", "ui", "FormationUI.lua", 0, 10},
        {"City", "", "city.lua", 6, 11},
        {"CityUI", "ui", "CityUI.lua", 0, 12},
        {"ShopUI", "ui", "ShopUI.lua", 0, 14},
        {"TeachingUI", "ui", "TeachingUI.lua", 0, 19},
        {"CardUI", "ui", "CardUI.lua", 0, 20},
        {"ChapterUI", "ui", "ChapterUI.lua", 0, 21},
        {"AwardUI", "ui", "AwardUI.lua", 0, 22},
        {"EventUI", "ui", "EventUI.lua", 0, 23},
        {"ResourceproductionUI", "ui", "ResourceproductionUI.lua", 0, 24},
        {"ChatUI", "ui", "ChatUI.lua", 0, 25},
        {"ScrambleChallenge", "", "ScrambleChallenge.lua", 8, 15},
        {"ScrambleChallengeUI", "ui", "ScrambleChallengeUI.lua", 0, 16},
        {"ComputeValue", "", "ComputeValue.lua", 7, 13},
    };
    return table;
}

// Run in this order inside space 13 once the table's spaces are loaded, so a file may rely on what
// the ones before it defined.
const std::vector<std::string>& CLuaController::ruleFiles()
{
    static const std::vector<std::string> files = {
        "luaFunction/AttributeManager.lua",   "luaFunction/ScoreScrambleRule.lua",
        "luaFunction/FundExchangeRule.lua",   "luaFunction/TimeAccelerateRule.lua",
        "luaFunction/WeightLockRatioRule.lua", "luaFunction/unit.lua",
    };
    return files;
}

void CLuaController::setScriptFiles(QuiraScriptFiles* files) { g_files = files; }

QuiraScriptFiles& CLuaController::scriptFiles()
{
    static QuiraDiskScriptFiles disk;
    return g_files ? *g_files : disk;
}

// Splitting at backslashes and joining with slashes gives one separator style:
// "C:\game\Scripts/ui/loginUI.lua" becomes "C:/game/Scripts/ui/loginUI.lua". When no search path
// holds the file, the lookup hands the name back and the result stays relative, starting with
// "Scripts/".
std::string CLuaController::GetLuaFullPath(const std::string& relative)
{
    std::string full = scriptFiles().fullPathForFilename("Scripts/" + relative);
    std::vector<std::string> pieces;
    Tarvik::splitString(full, pieces, "\\");
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            joined += "/";
        joined += pieces[i];
    }
    return joined;
}

void CLuaController::Initialize()
{
    QuiraScriptFiles& files = scriptFiles();
    std::vector<std::string> paths = files.getSearchPaths();
    std::vector<std::string> reversed(paths.rbegin(), paths.rend());
    // The lookup answers with the first path that holds the folder. Reversing the list, {patch,
    // base} to {base, patch}, makes the script root come from the last path instead of a patch
    // folder.
    files.setSearchPaths(reversed);
    s_scriptRoot = GetLuaFullPath("");
    // Has to be restored before reloadAllSpaces below, or the script files themselves would be
    // looked up in the reversed order and patched ones would lose to the base ones.
    files.setSearchPaths(paths);

    // The game's policy for remote script tool sessions: its login check, the script
    // root as base path, at most 5 tool connections (the service only listens when
    // configured to).
    if (QuiraService* service = Tarvik::Module<QuiraService>::m_instance) {
        // Needs s_scriptRoot, set just above. The service takes over ownership of the policy with
        // the move.
        std::unique_ptr<QuiraStrategy> policy(new QuiraStrategy);
        policy->setBaseBaseScriptPath(s_scriptRoot);
        service->setPolicy(std::move(policy));
        service->setToolSessionLimit(5);
    }

    QuiraSpaceBank::getInstance()->initMaxSpaces(SPACE_POOL);
    if (QuiraScriptManager* list = Tarvik::Module<QuiraScriptManager>::m_instance)
        list->setConfigPath(s_scriptRoot + "/" + "QuiraScript.lst");
    reloadAllSpaces();
    s_isInitialed = true;
}

// The spaces come first because Dofile does nothing while space 13 is missing. The single results
// are not collected, so the answer is 1 even if a space failed to load.
int CLuaController::reloadAllSpaces()
{
    for (const TableRow& row : spaceTable())
        ReloadSpace(row.name, row.folder, row.file, row.type, row.id);
    for (const std::string& rule : ruleFiles())
        Dofile(13, rule.c_str());
    return 1;
}

// Creates the space on the first call for an id and reloads it in place through its handle
// afterwards; name and type matter just at creation. Answers 1 on success and 0 on failure, and a
// failure leaves no entry for the id.
int CLuaController::ReloadSpace(const char* name, const char* folder, const char* file, QUIRA_SPACETYPE type, int id)
{
    // Folder "ui" and file "loginUI.lua" give "ui/loginUI.lua"; a null or empty folder gives the
    // bare file name.
    std::string relative = (folder && folder[0]) ? std::string(folder) + "/" + file : std::string(file);
    std::string full = GetLuaFullPath(relative);
    QuiraSpaceBank* bank = QuiraSpaceBank::getInstance();

    auto entry = s_QSMap.find(id);
    QuiraSpace* space = nullptr;
    if (entry == s_QSMap.end()) {
        space = bank->createSpace(QuiraFixedName(name), full.c_str(), type, nullptr, false);
        if (space == nullptr)
            return 0;
        s_QSMap[id] = QuiraSpaceInfo{folder ? folder : "", space->getHandle(), {}};
    } else {
        // An entry whose space was closed elsewhere fails here too: the entry
        // goes, and the next reload creates the space again.
        if (bank->reloadSpace(entry->second.handle, full.c_str(), true) != 0) {
            s_QSMap.erase(entry);
            return 0;
        }
        entry->second.folder = folder ? folder : "";
        space = bank->getLuaSpace(entry->second.handle);
    }
    // Straight to the space: no parameter back list for this one.
    EvGlobelParamInitMsg loaded;
    // Skipping ActiveSpaceMessage also leaves g_SpaceType and GQuiraSpace as they were.
    space->onMessage(&loaded);
    return 1;
}

// Runs a further script file inside a space that is already loaded; with no such space it returns
// without recording or running anything.
void CLuaController::Dofile(int id, const char* relative)
{
    QuiraSpace* space = GetQuiraSpace_ByQST(id);
    if (space == nullptr || relative == nullptr)
        return;
    // The lookup above succeeded, so the entry exists and operator[] adds none. The relative name
    // is kept for ProcessReloadDoFileLuaFile.
    s_QSMap[id].files.push_back(relative);
    std::string full = GetLuaFullPath(relative);
    space->runFile(full.c_str());
}

// Resolves the handle afresh on each call, so callers should test the result for null and not keep
// the pointer across a reload or close.
QuiraSpace* CLuaController::GetQuiraSpace_ByQST(int id)
{
    auto entry = s_QSMap.find(id);
    if (entry == s_QSMap.end())
        return nullptr;
    QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance();
    return bank ? bank->getLuaSpace(entry->second.handle) : nullptr;
}

void CLuaController::ActiveSpaceMessage(int id, QuiraMessage* message)
{
    QuiraSpace* space = GetQuiraSpace_ByQST(id);
    if (space == nullptr || message == nullptr)
        return;
    QuiraMessageParamManager_Set* params = QuiraMessageParamManager_Set::getInstance();
    // Opened before the delivery and closed after it; the two calls must stay paired around
    // onMessage, so an early return between them would leave the list open.
    params->createNewBackList();
    g_SpaceType = id;
    GQuiraSpace = space;
    space->onMessage(message);
    params->clearCurBackList();
}

// Asks whether a message would pass an event's filter without delivering it. The message must be
// of the class that belongs to type, because the filters in QuiraEvents.h cast it unchecked.
bool CLuaController::HasEvent(int id, uint16_t type, QuiraMessage* message)
{
    QuiraSpace* space = GetQuiraSpace_ByQST(id);
    if (space == nullptr || message == nullptr)
        return false;
    std::vector<QuiraEvent*> events;
    space->getTriggerBank()->listEventByType(type, events);
    for (QuiraEvent* e : events)
        if (e->preValidate(message))
            return true;
    return false;
}

int CLuaController::RunLuaFunction(int id, const char* name, int argc, const QuiraVariant* args)
{
    QuiraSpace* space = GetQuiraSpace_ByQST(id);
    return space ? space->runFunction(name, argc, args) : 0;
}

// Enters a space made elsewhere under the id. An earlier entry is replaced as a whole, its list of
// run files included.
void CLuaController::Register(QuiraSpace* space, int id, const char* displayName, const char* folder)
{
    (void)displayName;
    if (space != nullptr)
        s_QSMap[id] = QuiraSpaceInfo{folder ? folder : "", space->getHandle(), {}};
}

void CLuaController::ProcessReloadDoFileLuaFile(std::vector<std::string>& names)
{
    // The list is both input and output. Matching against a copy keeps the file names appended
    // below from being taken for space names. If space 13 is named, the rule files it ran are
    // added, each just once.
    std::vector<std::string> wanted = names;
    for (auto& entry : s_QSMap) {
        QuiraSpace* space = GetQuiraSpace_ByQST(entry.first);
        if (space == nullptr ||
            std::find(wanted.begin(), wanted.end(), std::string(space->getName().c_str())) == wanted.end())
            continue;
        for (const std::string& f : entry.second.files)
            if (std::find(names.begin(), names.end(), f) == names.end())
                names.push_back(f);
    }
}

bool CLuaController::FileExists(const char* path) { return path != nullptr && scriptFiles().isFileExist(path); }

// GQuiraSpace is a plain pointer, unlike the handles in the map, so it has to be nulled here or it
// would dangle once the bank's spaces are gone.
void CLuaController::clearTable()
{
    s_QSMap.clear();
    GQuiraSpace = nullptr;
}

// The plugged-in file lookup is left alone; setScriptFiles(nullptr) is what removes it.
void CLuaController::reset()
{
    clearTable();
    s_isInitialed = false;
    s_scriptRoot.clear();
    g_SpaceType = 0;
}

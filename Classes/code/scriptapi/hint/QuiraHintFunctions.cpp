// Error hints (the hint module turns a hint name into its text and raises it in the
// error-hint space) and the novice guide over the tutorial module. Several novice
// functions are hooks that do nothing, and the step queries always answer false.
#include <string>
#include <vector>

#include "modules/tutorial/Hint_Set.h"
#include "modules/tutorial/Novice_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

namespace {
Novice_Set* novice() { return Novice_Set::getInstance(); }
} // namespace

// ---- error hints

void r_SetErrorHint(lua_State*, const char* const& name, const std::vector<const char*>& args)
{
    Hint_Set::getInstance()->processErrorhint(name, args);
}
QUIRA_API(SetErrorHint)

void op_SetErrorHintDelay(const std::string& name, const std::vector<std::string>& args)
{
    Hint_Set::getInstance()->processErrorhint(name.c_str(), args);
}
QUIRA_DEFERRED(SetErrorHintDelay)
using SetErrorHintDelayTask = SetErrorHintDelayDelayTask;

std::string r_GetCurErrorHintStr(lua_State*) { return Hint_Set::getInstance()->getHintText(); }
QUIRA_API(GetCurErrorHintStr)

// ---- novice guide

void op_StartNovice(const int& tutorial) { novice()->Novice_Set_startNovice(tutorial); }
QUIRA_DEFERRED(StartNovice)

// Past 255 finished steps the module logs, sends nothing and keeps the step; the
// script goes on.
void r_SetNoviceFinishStep(lua_State*, const int& step) { novice()->Novice_Set_setNoviceFinishStep(step); }
QUIRA_API(SetNoviceFinishStep)

void r_RemoveNoviceFinishSetp(lua_State*, const int& tutorial) { novice()->Novice_Set_removeNoviceFinishSetp(tutorial); }
QUIRA_API(RemoveNoviceFinishSetp)

int r_GetNoviceStartStepIDByIndexID(lua_State*, const int& tutorial)
{
    return novice()->Novice_Set_getNoviceStartStepIDByIndexID(tutorial);
}
QUIRA_API(GetNoviceStartStepIDByIndexID)

int r_GetNoviceIndexIDByStepID(lua_State*, const int& step) { return novice()->Novice_Set_getNoviceIndexIDByStepID(step); }
QUIRA_API(GetNoviceIndexIDByStepID)

void r_SetNoviceBegin(lua_State*, const int&) {}
QUIRA_API(SetNoviceBegin)

void r_SetNoviceFinished(lua_State*, const int&) {}
QUIRA_API(SetNoviceFinished)

// The finished set is kept.
void r_ClearNoviceInfo(lua_State*) {}
QUIRA_API(ClearNoviceInfo)

bool r_GetNoviceFinished(lua_State*, const int&) { return false; }
QUIRA_API(GetNoviceFinished)

bool r_GetNoviceStepFinished(lua_State*, const int&) { return false; }
QUIRA_API(GetNoviceStepFinished)

bool r_GetNoviceStepIsProcessing(lua_State*, const int&) { return false; }
QUIRA_API(GetNoviceStepIsProcessing)

namespace {
constexpr QuiraSpaceMask QS_HINT_READERS = qsType(0) | qsType(4);
const QuiraApiEntry kHints[] = {
    {"SetErrorHint", QS_ALL, &l_SetErrorHint},
    {"SetErrorHintDelay", QS_UI_NODE, &l_SetErrorHintDelay},
    {"GetCurErrorHintStr", QS_HINT_READERS, &l_GetCurErrorHintStr},
    {"StartNovice", QS_ALL, &l_StartNovice},
    {"SetNoviceFinishStep", QS_ALL, &l_SetNoviceFinishStep},
    {"RemoveNoviceFinishSetp", QS_ALL, &l_RemoveNoviceFinishSetp},
    {"GetNoviceStartStepIDByIndexID", QS_ALL, &l_GetNoviceStartStepIDByIndexID},
    {"GetNoviceIndexIDByStepID", QS_ALL, &l_GetNoviceIndexIDByStepID},
    {"SetNoviceBegin", QS_ALL, &l_SetNoviceBegin},
    {"SetNoviceFinished", QS_ALL, &l_SetNoviceFinished},
    {"ClearNoviceInfo", QS_ALL, &l_ClearNoviceInfo},
    {"GetNoviceFinished", QS_ALL, &l_GetNoviceFinished},
    {"GetNoviceStepFinished", QS_ALL, &l_GetNoviceStepFinished},
    {"GetNoviceStepIsProcessing", QS_ALL, &l_GetNoviceStepIsProcessing},
};
} // namespace

const QuiraApiTable& hintApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("hint", kHints);
    return table;
}

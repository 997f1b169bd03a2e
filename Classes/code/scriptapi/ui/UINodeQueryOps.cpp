// The UI node queries: each asks the UI manager once, inside the script call.
#include <string>

#include "scriptapi/host/QuiraApiHost.h"
#include "scriptapi/ui/UINodeOps.h"
#include "ui/UIManager.h"

namespace {

// Fetched again at each use, so no query keeps a manager pointer between script calls.
UIManager& ui() { return *UIManager::getInstance(); }

// Turns the script's number into the flag the manager takes: 0 gives false for x, while 1 or -1
// gives true for y.
bool yAxis(int axis) { return axis != 0; }

// A text answer kept until the same query runs again; a missing text is "".
const std::string& keep(std::string& holder, const char* text)
{
    // Building a std::string from a null pointer is undefined, so null is replaced first. The
    // assignment copies the characters, and the answer no longer depends on the manager's buffer.
    holder = text ? text : "";
    return holder;
}

} // namespace

bool r_GetUIObjectIsExist(lua_State*, const char* const& name) { return ui().getUIObjectIsExist(name); }

bool r_GetUIObjectIsVisiable(lua_State*, const char* const& name) { return ui().getUIObjectIsVisiable(name); }

const std::string& r_GetUIObjectFather(lua_State*, const char* const& name)
{
    // Static, because the returned reference must outlive the call. Each text query has its own
    // holder, so asking for a label's text leaves an earlier father answer intact.
    static std::string text;
    return keep(text, ui().getUIObjectFather(name));
}

int r_GetNodeZ(lua_State*, const char* const& name) { return ui().getNodeZ(name); }

std::vector<std::string> r_GetNodeAllChildren(lua_State*, const char* const& name, const bool& deep)
{
    std::vector<std::string> out;
    // A null child still adds an empty entry, so the result has as many entries, in the same
    // order, as the manager's list. Three children with a null second give three entries.
    for (const char* child : ui().getNodeAllChildren(name, deep))
        out.emplace_back(child ? child : "");
    return out;
}

const std::string& r_GetLabelText(lua_State*, const char* const& name)
{
    static std::string text;
    return keep(text, ui().getLabelText(name));
}

int r_getProgressBarValue(lua_State*, const char* const& name) { return ui().getProgressBarValue(name); }

bool r_GetIsHasUIFunction(lua_State*, const char* const& name, const int& code)
{
    return ui().getIsHasUIFunction(name, code);
}

std::vector<int> r_GetUIFunction(lua_State*, const char* const& name) { return ui().getUIFunction(name); }

int r_GetUIPos(lua_State*, const char* const& name, const int& axis, const bool& world)
{
    // Only the axis is converted; the world flag goes through as the script gave it.
    return ui().getUIPos(name, yAxis(axis), world);
}

int r_GetControlHeightWide(lua_State*, const char* const& name, const int& axis)
{
    return ui().getControlHeightWide(name, yAxis(axis));
}

int r_GetPictureWideHeight(lua_State*, const char* const& style, const int& axis)
{
    return ui().getPictureWideHeight(style, yAxis(axis));
}

bool r_IsHaveMaskWord(lua_State*, const char* const& name) { return ui().IsHaveMaskWord(name); }

const std::string& r_GetCurCustomMouseUINode(lua_State*)
{
    static std::string text;
    return keep(text, ui().getCurCustomMouseUINode());
}

const std::string& r_GetDragUINode(lua_State*)
{
    static std::string text;
    return keep(text, ui().getDragUINode());
}

UIBinaryList r_GetUINodeCustomData(lua_State*, const char* const& name)
{
    UIBinaryList out;
    // The manager fills the list through its second argument; if it adds nothing, the script gets
    // an empty list.
    ui().getUINodeCustomData(name, out);
    return out;
}

Tarvik::TinyBinary r_GetUINodeStringCustomData(lua_State*, const char* const& name, const char* const& key)
{
    return ui().getUINodeStringCustomData(name, key);
}

// The values of the last UI custom event, as the cross-space messages handed them over.
UIBinaryList r_GetUICustomEventData(lua_State*) { return quiraApiHost().uiCustomEventData(); }

// The back and current parameter-list stacks of event messages, and their pushes and pops.
#include "script/param/QuiraMessageParamManager_Set.h"

#include "script/api/CommonLog.h"

// Keeps two independent stacks of named message parameters: writes go to the top back list,
// lookups read the top current list. Each create or add needs its matching clear or pop, so that
// the outer map is on top again after a nested delivery. A lookup that misses logs the key and
// answers a default-constructed value.
void QuiraMessageParamManager_Set::createNewBackList() { m_backLists.push(MessageParamMap()); }

void QuiraMessageParamManager_Set::clearCurBackList()
{
    if (!m_backLists.empty())
        m_backLists.pop();
}

void QuiraMessageParamManager_Set::setMessageParam(const std::string& name, const Tarvik::TinyBinary& value)
{
    if (!m_backLists.empty())
        m_backLists.top()[name] = value;
}

MessageParamMap QuiraMessageParamManager_Set::getCurBackList() const
{
    // The result is a copy, so it outlives a later pop.
    return m_backLists.empty() ? MessageParamMap() : m_backLists.top();
}

void QuiraMessageParamManager_Set::addCurList(const MessageParamMap& map) { m_currentLists.push(map); }

void QuiraMessageParamManager_Set::popCurList()
{
    if (!m_currentLists.empty())
        m_currentLists.pop();
}

Tarvik::TinyBinary QuiraMessageParamManager_Set::getMessageParam(const std::string& name) const
{
    if (m_currentLists.empty()) {
        std::string text = "ERROR  key = " + name + " QuiraMessageParamManager_Set Empty";
        const char* p = text.c_str();
        r_CommonLog(nullptr, p);
        return Tarvik::TinyBinary();
    }
    const MessageParamMap& top = m_currentLists.top();
    auto it = top.find(name);
    if (it == top.end()) {
        std::string text = "ERROR  key = " + name + " has not param";
        const char* p = text.c_str();
        r_CommonLog(nullptr, p);
        return Tarvik::TinyBinary();
    }
    return it->second;
}

void QuiraMessageParamManager_Set::cloneAllMessageParam()
{
    if (m_currentLists.empty() || m_backLists.empty())
        return;
    MessageParamMap& back = m_backLists.top();
    // Back {a, b} with current {b, c} ends as {a, b, c}, with b taken from the current list.
    for (const auto& p : m_currentLists.top())
        back[p.first] = p.second;
}

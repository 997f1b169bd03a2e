#pragma once
#include <map>
#include <stack>
#include <string>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"

// Named serialised parameters of one event message.
typedef std::map<std::string, Tarvik::TinyBinary> MessageParamMap;

// Two stacks of parameter maps: the back lists collect what the script being served sets
// for the messages it sends; the current lists hold what the message being handled
// carries. Deliveries without a back list (timer messages, the load message) make the
// back-list operations do nothing and answer empty maps.
class QuiraMessageParamManager_Set : public Tarvik::Singleton<QuiraMessageParamManager_Set> {
public:
    void createNewBackList();
    void clearCurBackList();
    void setMessageParam(const std::string& name, const Tarvik::TinyBinary& value);
    MessageParamMap getCurBackList() const;
    void addCurList(const MessageParamMap& map);
    void popCurList();
    Tarvik::TinyBinary getMessageParam(const std::string& name) const;
    void cloneAllMessageParam();

    size_t backDepth() const { return m_backLists.size(); }
    size_t currentDepth() const { return m_currentLists.size(); }

private:
    std::stack<MessageParamMap> m_currentLists;
    std::stack<MessageParamMap> m_backLists;
};

#pragma once
// Turns a hint name into its text and tells the error-hint scripts how to
// show it.
#include <string>
#include <vector>

#include "framework/service/Singleton.h"

class Hint_Set : public Tarvik::Singleton<Hint_Set> {
public:
    void init() {}

    // Nothing happens for a name without a ClientHintInfo row (the previous
    // text stays). Otherwise the text becomes the row's string-table text with
    // the arguments put in, and 1111 is raised into space 4 once per value of
    // the row, in order.
    void processErrorhint(const char* name);
    void processErrorhint(const char* name, const std::vector<const char*>& args);
    void processErrorhint(const char* name, const std::vector<std::string>& args);

    const std::string& getHintText() const { return m_text; }

private:
    template <class Args>
    void process(const char* name, const Args* args);
    std::string m_text;
};

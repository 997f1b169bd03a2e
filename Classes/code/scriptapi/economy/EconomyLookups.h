#pragma once
// Lookups shared by the economy functions: registered readers and table texts.
#include <string>

#include "config/texts.h"
#include "framework/service/Module.h"

namespace economy {

template <class R> R* reader() { return Tarvik::Module<R>::m_instance; }

// The string table's text of that id; empty when the table or the text is missing.
inline std::string tableText(uint32_t textId)
{
    StringTableInfoReader* strings = reader<StringTableInfoReader>();
    const char* text = strings ? strings->GetStringInfo(static_cast<int>(textId)) : nullptr;
    return text ? text : "";
}

// Keeps a text result in the calling function's own holder until its next call.
inline const char* keep(std::string& holder, std::string value)
{
    holder = std::move(value);
    return holder.c_str();
}

} // namespace economy

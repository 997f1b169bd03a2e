#pragma once
// The string-table text of a text id as the script functions hand it out: ""
// for an unknown id or without the table.
#include <cstdint>
#include <string>

#include "config/texts.h"
#include "framework/service/Module.h"

inline std::string quiraText(uint32_t id)
{
    StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
    return strings ? strings->GetStringInfo(static_cast<int>(id)) : "";
}

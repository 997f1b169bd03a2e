// The shared empty text and the string-table text lookup of the query functions.
#include "scriptapi/binding/QuiraTableRows.h"

#include "config/texts.h"

const std::string NULLString;

const char* tableText(uint32_t textId)
{
    StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
    const char* text = strings ? strings->GetStringInfo(static_cast<int>(textId)) : nullptr;
    return text ? text : NULLString.c_str();
}

// Chat content to and from its text form, unit by unit.
#include "framework/text/ChatText.h"

#include "framework/text/CharClass.h"

namespace Proto {

// Streams chat units and turns chat content into plain text and back. Towards text, units are
// appended one by one until one is refused; towards content, the text is sliced into TEXT units,
// cut between UTF-8 characters where possible. The two stream operators of a unit must keep the
// same field order, because kind decides which extras follow it.
Tarvik::BufferStream& operator<<(Tarvik::BufferStream& s, const ChatDataUnit& v)
{
    s << v.text << v.kind;
    if (v.kind == 1)
        s << v.value32;
    else if (v.kind == 2)
        s << v.value16 << v.value32;
    return s;
}

Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, ChatDataUnit& v)
{
    s >> v.text >> v.kind;
    if (v.kind == 1)
        s >> v.value32;
    else if (v.kind == 2)
        s >> v.value16 >> v.value32;
    return s;
}

Tarvik::BufferStream& operator<<(Tarvik::BufferStream& s, const ChatContent& v) { return s << v.units; }
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, ChatContent& v) { return s >> v.units; }

} // namespace Proto

namespace Wrap {

bool appendChatUnitStringText(const Proto::ChatDataUnit& unit, std::string& out)
{
    if (unit.kind != Proto::ChatDataUnit::TEXT)
        return false;
    // c_str() ends the copy at the first NUL. The limit is tested after the append, so out already
    // holds this unit's text when the size makes the result false.
    out += unit.text.c_str();
    return out.size() < Proto::CHAT_TEXT_LIMIT;
}

bool convertChatContentToText(const Proto::ChatContent& content, std::string& out)
{
    out.clear();
    for (const Proto::ChatDataUnit& unit : content.units)
        if (!appendChatUnitStringText(unit, out))
            return false;
    return true;
}

bool convertChatTextStringUnit(const char* text, size_t remaining, size_t& next, Proto::ChatDataUnit& unit)
{
    size_t cut = remaining;
    // The cut goes before the last byte at 443..450 that is not a continuation byte: a three-byte
    // character at 449..451 gives 449. If all eight are continuation bytes, 442 stands.
    if (remaining > Proto::CHAT_UNIT_TEXT_MAX) {
        cut = 442;
        for (size_t p = Proto::CHAT_UNIT_TEXT_MAX; p >= 443; --p)
            if (getCharCountOfHeadOfUtf8(static_cast<unsigned char>(text[p])) != 0) {
                cut = p;
                break;
            }
    }
    unit = Proto::ChatDataUnit();
    unit.kind = Proto::ChatDataUnit::TEXT;
    unit.text = std::string(text, cut);
    next = cut;
    return true;
}

bool convertChatTextToContent(const std::string& text, Proto::ChatContent& content)
{
    // Units are added behind those already in content; an empty text adds none. next is at least 1
    // here, so the loop advances.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t next = 0;
        Proto::ChatDataUnit unit;
        convertChatTextStringUnit(text.data() + pos, text.size() - pos, next, unit);
        content.units.push_back(unit);
        pos += next;
    }
    return true;
}

} // namespace Wrap

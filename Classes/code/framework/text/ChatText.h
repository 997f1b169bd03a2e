#pragma once
// Chat content as it travels: a list of units, each a text of at most 450
// bytes (plus its NUL) and a kind byte with kind-specific extras.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/stream/BufferStream.h"

namespace Proto {

constexpr size_t CHAT_UNIT_TEXT_MAX = 450;
constexpr size_t CHAT_TEXT_LIMIT = 16384;

struct ChatDataUnit {
    enum Kind : uint8_t { TEXT = 0 };
    Tarvik::String<CHAT_UNIT_TEXT_MAX> text;
    uint8_t kind = TEXT;
    uint32_t value32 = 0; // kind 1, and the second value of kind 2
    uint16_t value16 = 0; // kind 2
};

struct ChatContent {
    std::vector<ChatDataUnit> units;
};

Tarvik::BufferStream& operator<<(Tarvik::BufferStream& s, const ChatDataUnit& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, ChatDataUnit& v);
Tarvik::BufferStream& operator<<(Tarvik::BufferStream& s, const ChatContent& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, ChatContent& v);

} // namespace Proto

namespace Wrap {

bool appendChatUnitStringText(const Proto::ChatDataUnit& unit, std::string& out);
bool convertChatContentToText(const Proto::ChatContent& content, std::string& out);
// Fills one text unit from text; always true.
bool convertChatTextStringUnit(const char* text, size_t remaining, size_t& next, Proto::ChatDataUnit& unit);
bool convertChatTextToContent(const std::string& text, Proto::ChatContent& content);

} // namespace Wrap

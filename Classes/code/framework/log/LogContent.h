#pragma once
#include <cstdint>
#include <string>

namespace Tarvik {

// One record on its way to the appenders.
class LogContent {
public:
    enum ContentType : uint8_t { PLAIN_CONTENT = 0, TEXT_CONTENT = 1, BINARY_CONTENT = 2 };

    explicit LogContent(uint8_t type = PLAIN_CONTENT) : m_type(type) {}
    virtual ~LogContent() = default;

    // Makes the bytes the appenders write; the base writes the message as given.
    virtual void formate() {}
    virtual const char* getMessage() const { return m_message.data(); }
    virtual uint32_t getLength() const { return m_length; }

    void setMessage(const char* bytes, uint32_t length);
    uint8_t getType() const { return m_type; }
    int getLevel() const { return m_level; }
    void setLevel(int level) { m_level = level; }

    std::string m_message;
    uint32_t m_length = 0;
    int m_level = 0;
    uint8_t m_type;
    std::string m_date;
    std::string m_time;
    int64_t m_cachedSecond = 0;
};

// A text line: "[HH:MM:SS]: [LEVEL] message".
class TextLogContent : public LogContent {
public:
    TextLogContent() : LogContent(TEXT_CONTENT) {}
    void formate() override;
    const char* getMessage() const override { return m_line.data(); }
    uint32_t getLength() const override { return static_cast<uint32_t>(m_line.size()); }

    std::string m_line;
};

// Raw bytes, written as given.
class BinaryLogContent : public LogContent {
public:
    BinaryLogContent() : LogContent(BINARY_CONTENT) {}
};

void toText(const LogContent& from, TextLogContent& to);
void toBinary(const LogContent& from, BinaryLogContent& to);

} // namespace Tarvik

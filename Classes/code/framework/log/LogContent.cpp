// Turning one record into its line or its bytes for the appenders.
#include "framework/log/LogContent.h"

#include "framework/log/LogLevel.h"
#include "framework/log/LogTime.h"

namespace Tarvik {

// Leaves a line built earlier untouched; formate must run again to show the new message.
void LogContent::setMessage(const char* bytes, uint32_t length)
{
    m_message.assign(bytes, length);
    m_length = length;
}

void TextLogContent::formate()
{
    int64_t second = logClockSecond();
    // The empty check forces the first build, whatever second is cached.
    if (second != m_cachedSecond || m_time.empty()) {
        char timeText[20];
        char dateText[20];
        makeLogTimeTexts(second, timeText, dateText);
        m_time = timeText;
        m_date = dateText;
        m_cachedSecond = second;
    }
    m_line.clear();
    // The 16 spare bytes are for the brackets, the space and the level name.
    m_line.reserve(m_time.size() + m_length + 16);
    m_line += m_time;
    m_line += '[';
    m_line += LogLevel::toString(m_level);
    m_line += "] ";
    m_line.append(m_message.data(), m_length);
}

// Copies the raw message and level, not the finished line, so the target needs its own formate.
void toText(const LogContent& from, TextLogContent& to)
{
    to.setMessage(from.m_message.data(), from.m_length);
    to.m_level = from.m_level;
}

void toBinary(const LogContent& from, BinaryLogContent& to)
{
    to.setMessage(from.m_message.data(), from.m_length);
    to.m_level = from.m_level;
}

} // namespace Tarvik

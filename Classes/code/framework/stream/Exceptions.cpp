// Formatting the framework's exception texts into their bounded buffer.
#include "framework/stream/Exceptions.h"

#include <cstdio>

namespace Tarvik {

std::string formatExceptionText(const char* format, va_list args)
{
    if (!format)
        return std::string();
    char buffer[EXCEPTION_TEXT_SIZE];
    // A text longer than the buffer is cut and still terminated, with n then at or above the
    // buffer size. Only a negative n means failure, and it gives an empty text.
    int n = vsnprintf(buffer, sizeof(buffer), format, args);
    if (n < 0)
        return std::string();
    return std::string(buffer);
}

std::string formatExceptionTextf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatExceptionText(format, args);
    va_end(args);
    return text;
}

Exception::Exception(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_text = formatExceptionText(format, args);
    va_end(args);
}

OutOfBoundException::OutOfBoundException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Variable arguments cannot be handed on to the base's variadic constructor, so the base is
    // built empty and its text is set afterwards.
    setText(formatExceptionText(format, args));
    va_end(args);
}

UnhandledMessageException::UnhandledMessageException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    setText(formatExceptionText(format, args));
    va_end(args);
}

} // namespace Tarvik

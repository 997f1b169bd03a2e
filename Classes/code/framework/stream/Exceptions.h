#pragma once
#include <cstdarg>
#include <exception>
#include <string>

#if defined(__GNUC__)
#define TARVIK_PRINTF(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))
#else
#define TARVIK_PRINTF(fmtIndex, argIndex)
#endif

namespace Tarvik {

// Size of the buffer every framework error text is formatted into; a longer
// text is cut at EXCEPTION_TEXT_SIZE - 1 characters.
constexpr int EXCEPTION_TEXT_SIZE = 8096;

// Formats into an EXCEPTION_TEXT_SIZE buffer (cut, never overflowing).
std::string formatExceptionText(const char* format, va_list args);
std::string formatExceptionTextf(const char* format, ...) TARVIK_PRINTF(1, 2);

// Base of the framework's exceptions: one text. Thrown by value, caught by
// const reference.
class Exception : public std::exception {
public:
    // printf-style format and arguments.
    explicit Exception(const char* format, ...) TARVIK_PRINTF(2, 3);
    ~Exception() override = default;
    const char* what() const noexcept override { return m_text.c_str(); }
    const std::string& text() const { return m_text; }

protected:
    Exception() = default;
    void setText(std::string text) { m_text = std::move(text); }

private:
    std::string m_text;
};

// Bound violations of streams, messages, transforms and loaders.
class OutOfBoundException : public Exception {
public:
    explicit OutOfBoundException(const char* format, ...) TARVIK_PRINTF(2, 3);
};

// A received message id without a handler.
class UnhandledMessageException : public Exception {
public:
    explicit UnhandledMessageException(const char* format, ...) TARVIK_PRINTF(2, 3);
};

} // namespace Tarvik

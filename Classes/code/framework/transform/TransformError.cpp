// Throwing a transform failure with its formatted text.
#include "framework/transform/TransformError.h"

#include <cstdarg>
#include <cstdio>

#include "framework/stream/Exceptions.h"

namespace CodeTrans {

void throwTransformError(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    throw Tarvik::OutOfBoundException("%s", text);
}

} // namespace CodeTrans

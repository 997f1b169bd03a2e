#pragma once
// Transform failures are thrown as out-of-bound exceptions with formatted texts.
namespace CodeTrans {

[[noreturn]] void throwTransformError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace CodeTrans

#pragma once
// MD5 digests of files and buffers and their hexadecimal texts; hex texts of
// serialised values.
#include <cstddef>
#include <string>

#include "framework/stream/BufferStream.h"
#include "framework/stream/TinyBinary.h"

namespace Wrap {

bool GenFileMD5(const char* path, unsigned char digest[16]);
bool getFileMD5(const char* path, Tarvik::FixArray<unsigned char, 16>& digest);
void GenBufferMD5(const void* bytes, size_t length, unsigned char digest[16]);
void getBufferMD5(const void* bytes, size_t length, Tarvik::FixArray<unsigned char, 16>& digest);
// 2n lower-case hex characters and a terminator into out (2n + 1 bytes).
void hex2ASC(const unsigned char* bytes, size_t n, char* out);
bool GenFileMD5Str(const char* path, std::string& out);
void GenBufferMD5Str(const void* bytes, size_t length, std::string& out);
void getBufferMD5(const void* bytes, size_t length, Tarvik::String<32>& out);
// The file's digest text into out; true when it equals expected ignoring case.
bool EqualFileMD5(const char* path, const std::string& expected, std::string& out);

std::string convertDataToHexString(const void* bytes, size_t length, bool spaced, bool upper);
std::string convertDataToHexStringWithSpace(const std::string& bytes);
Tarvik::TinyBinary convertHexStringToData(const std::string& text);
std::string pickTinyBinaryData(const Tarvik::TinyRefBinary& value);

} // namespace Wrap

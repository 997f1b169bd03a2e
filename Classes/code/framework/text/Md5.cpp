// MD5 digests of files and buffers through OpenSSL, and their hexadecimal texts.
#include "framework/text/Md5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/log/Log.h"

namespace Wrap {

namespace {

// Computes MD5 digests and converts between bytes and hexadecimal text. The file functions share
// digestFile, which reads in chunks of this size so that memory use does not grow with the file;
// the buffer functions hash in one call. The text variants take the 16 raw bytes and pass them
// through hexText. The hex converters at the end work on arbitrary bytes and need no digest.
constexpr size_t kChunk = 65536;

// Owns the OpenSSL context, so that it is freed on each return path of digestFile.
struct DigestContext {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~DigestContext() { EVP_MD_CTX_free(ctx); }
};

// failFormat must hold exactly one %s, which receives the path, or an empty text for null. digest
// is written only after the whole file was read without error.
bool digestFile(const char* path, unsigned char digest[16], const char* failFormat)
{
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        Tarvik::Log::instance().loginfo_f(failFormat, path ? path : "");
        return false;
    }
    DigestContext c;
    EVP_DigestInit_ex(c.ctx, EVP_md5(), nullptr);
    std::vector<unsigned char> chunk(kChunk);
    size_t n;
    while ((n = fread(chunk.data(), 1, kChunk, file)) > 0)
        EVP_DigestUpdate(c.ctx, chunk.data(), n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // has to be asked before the file is closed.
    bool ok = !ferror(file);
    fclose(file);
    if (!ok)
        return false;
    unsigned int len = 16;
    EVP_DigestFinal_ex(c.ctx, digest, &len);
    return true;
}

std::string hexText(const unsigned char* digest)
{
    // 32 digits for 16 bytes, plus the terminator hex2ASC writes.
    char text[33];
    hex2ASC(digest, 16, text);
    return std::string(text, 32);
}

// Value 0..15 of a hex digit in either case, or -1 for any other character, which callers use as
// their validity test.
int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool GenFileMD5(const char* path, unsigned char digest[16])
{
    return digestFile(path, digest, "GenFileMD5 Load\"%s\" Failed:can't open file");
}

bool getFileMD5(const char* path, Tarvik::FixArray<unsigned char, 16>& digest)
{
    unsigned char d[16];
    if (!digestFile(path, d, "getFileMD5 Load\"%s\" Failed:can't open file"))
        return false;
    memcpy(digest.m_data, d, 16);
    return true;
}

void GenBufferMD5(const void* bytes, size_t length, unsigned char digest[16])
{
    unsigned int len = 16;
    EVP_Digest(bytes, length, digest, &len, EVP_md5(), nullptr);
}

void getBufferMD5(const void* bytes, size_t length, Tarvik::FixArray<unsigned char, 16>& digest)
{
    GenBufferMD5(bytes, length, digest.m_data);
}

// The high four bits come first: 0x3f gives '3' and then 'f'. The bytes must be unsigned, or the
// shift could yield a negative index.
void hex2ASC(const unsigned char* bytes, size_t n, char* out)
{
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    out[2 * n] = '\0';
}

bool GenFileMD5Str(const char* path, std::string& out)
{
    unsigned char d[16];
    if (!GenFileMD5(path, d))
        return false;
    out = hexText(d);
    return true;
}

void GenBufferMD5Str(const void* bytes, size_t length, std::string& out)
{
    unsigned char d[16];
    GenBufferMD5(bytes, length, d);
    out = hexText(d);
}

void getBufferMD5(const void* bytes, size_t length, Tarvik::String<32>& out)
{
    std::string text;
    GenBufferMD5Str(bytes, length, text);
    out = text;
}

// out receives the digest text even when the comparison fails; it stays unchanged only if the file
// cannot be read.
bool EqualFileMD5(const char* path, const std::string& expected, std::string& out)
{
    if (!GenFileMD5Str(path, out))
        return false;
    if (out.size() != expected.size())
        return false;
    // Comparing digit values makes 'A' equal 'a'. A character in expected that is no hex digit has
    // the value -1 and so never matches.
    for (size_t i = 0; i < out.size(); ++i)
        if (hexValue(static_cast<unsigned char>(out[i])) != hexValue(static_cast<unsigned char>(expected[i])) ||
            hexValue(static_cast<unsigned char>(expected[i])) < 0)
            return false;
    return true;
}

std::string convertDataToHexString(const void* bytes, size_t length, bool spaced, bool upper)
{
    const char* hex = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    std::string out;
    // Enough for the spaced form, which needs 3 * length - 1 characters: the bytes 0x0a 0xff
    // become "0A FF" in upper case.
    out.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        if (spaced && i > 0)
            out += ' ';
        out += hex[p[i] >> 4];
        out += hex[p[i] & 15];
    }
    return out;
}

std::string convertDataToHexStringWithSpace(const std::string& bytes)
{
    return convertDataToHexString(bytes.data(), bytes.size(), true, true);
}

// Blanks and tabs may separate bytes. Any other character that is not a hex digit discards the
// whole result, so an empty return can mean bad input, too much data or an empty text.
Tarvik::TinyBinary convertHexStringToData(const std::string& text)
{
    std::string bytes;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        int high = hexValue(c);
        if (high < 0)
            return Tarvik::TinyBinary();
        // A digit without a second one directly behind it becomes a byte of its own: "A 1F" gives
        // 0x0a 0x1f, and "123" gives 0x12 0x03.
        int low = i + 1 < text.size() ? hexValue(static_cast<unsigned char>(text[i + 1])) : -1;
        if (low >= 0) {
            bytes += char(high * 16 + low);
            i += 2;
        } else {
            bytes += char(high);
            i += 1;
        }
    }
    Tarvik::TinyBinary out;
    // The size is checked before it is narrowed to 16 bits for setData.
    if (bytes.size() > Tarvik::TINY_BINARY_MAX)
        return out;
    out.setData(uint16_t(bytes.size()), bytes.data());
    return out;
}

std::string pickTinyBinaryData(const Tarvik::TinyRefBinary& value) { return value.bytes(); }

} // namespace Wrap

// The per-packet-key DES form: its shared table, and encoding and decoding its head and
// cipher text.
#include "framework/transform/RandomDes.h"

#include <cstdlib>
#include <cstring>

#include "framework/transform/KeyFile.h"
#include "framework/transform/MaskDes.h"
#include "framework/transform/TransformError.h"

namespace CodeTrans {

namespace {

// Gives 0 for 0, 8 for 1 to 8, and 16 for 9. Meant for lengths that are not negative.
int roundUp8(int n) { return (n + 7) / 8 * 8; }

// Writing byte by byte fixes the order on the wire whatever the machine's own order is: 300
// becomes 2C 01 00 00.
void putU32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

uint32_t getU32(const uint8_t* at) {
    // Each byte is widened to 32 bits before its shift, because a plain uint8_t would become a
    // signed int and the shift by 24 could reach its sign bit.
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

// The packet's IV and key: its random bytes XOR the table from the offset, wrapping at 16.
void combine(const RandomDesTable& table, int offset, const uint8_t random[16], uint8_t ivKey[16]) {
    // With offset 14, random bytes 0 and 1 meet table bytes 14 and 15, and random byte 2 meets
    // table byte 0. Both peers need the same offset to get the same key.
    for (int i = 0; i < 16; ++i) ivKey[i] = uint8_t(random[i] ^ table.bytes[(offset + i) % RandomDesTable::LENGTH]);
}

} // namespace

bool RandomDesTable::load(const std::string& path, std::string& error) {
    return readKeyFile(path, "random DES table file", bytes, LENGTH, error);
}

std::string RandomDesTable::filePath() {
    return keyFilePathFromSettings("randomDesTableFile", "config/random-des.table");
}

bool RandomDesTable::loadFromSettings(std::string& error) { return load(filePath(), error); }

// No capacity is passed, so the caller must provide roundUp8(n) bytes at `out`.
int Encode(const uint8_t ivKey[16], const uint8_t* in, int n, uint8_t* out) {
    desCbcEncrypt(ivKey, in, n, out);
    return roundUp8(n);
}

int Decode(const uint8_t ivKey[16], const uint8_t* in, int cipherLength, int plainLength, uint8_t* out) {
    // The cipher length must match exactly: 13 plain bytes need 16, and both 8 and 24 are refused.
    if (plainLength < 0 || cipherLength != roundUp8(plainLength)) return -1;
    desCbcDecrypt(ivKey, in, cipherLength, out);
    return plainLength;
}

int Encode(const RandomDesTable& table, int offset, const uint8_t* in, int n, uint8_t* out, int capacity) {
    // The head takes 32 bytes and the fill up to 7, so n + 39 bytes always suffice, and this test
    // lets through only an n for which they fit. At capacity 16382 the largest n is 16343, which
    // gives 16344 + 32 = 16376 bytes.
    if (n < 0 || n + 38 >= capacity) return 0;
    uint8_t random[16];
    for (uint8_t& b : random) b = uint8_t(lrand48());
    uint8_t ivKey[16];
    combine(table, offset, random, ivKey);
    std::memcpy(out, random, 16);
    // The first half of ivKey is the IV. Decode does not read this copy but derives the IV again
    // from the random bytes.
    std::memcpy(out + 16, ivKey, 8);
    int cipher = Encode(ivKey, in, n, out + RANDOM_DES_HEAD_SIZE);
    if (cipher < n || cipher % 8 != 0) throwTransformError("DesEncryptor::Encode error!");
    putU32(out + 24, uint32_t(n));
    putU32(out + 28, uint32_t(cipher));
    std::memset(ivKey, 0, sizeof ivKey);
    return cipher + RANDOM_DES_HEAD_SIZE;
}

int Decode(const RandomDesTable& table, int offset, const uint8_t* in, int n, uint8_t* out, int capacity) {
    int available = n - RANDOM_DES_HEAD_SIZE;
    if (available < 0) throwTransformError("MessageTransStrategyEncode::data_len(%d) < 0", available);
    // The cipher text is later limited to `available`, so this one test also covers the whole
    // blocks written by the decryption.
    if (capacity < available) return -1;
    uint32_t plain = getU32(in + 24);
    uint32_t cipher = getU32(in + 28);
    // Comparing as unsigned rejects huge lengths before they are cast to int. Bytes after the
    // cipher text are allowed and ignored.
    if (cipher > uint32_t(available) || plain > cipher)
        throwTransformError("DesDecryptor::in.realsize:%d,in.EncryptedData.size:%d", int(plain), int(cipher));
    uint8_t ivKey[16];
    combine(table, offset, in, ivKey);
    if (cipher % 8 != 0) throwTransformError("DesDecryptor::Decode error!");
    int decoded = Decode(ivKey, in + RANDOM_DES_HEAD_SIZE, int(cipher), int(plain), out);
    std::memset(ivKey, 0, sizeof ivKey);
    // Catches lengths that pass the range test but do not belong together: plain 13 with cipher 24
    // makes the inner Decode return -1, since it expects 16.
    if (decoded != int(plain)) throwTransformError("DesDecryptor::Decode releasize error!");
    return decoded;
}

int RandomDesEncryptor::encoding(const uint8_t* in, int n, uint8_t* out, int capacity) {
    return Encode(m_table, m_offset, in, n, out, capacity);
}

int RandomDesDecryptor::decoding(const uint8_t* in, int n, uint8_t* out, int capacity) {
    return Decode(m_table, m_offset, in, n, out, capacity);
}

int RandomDesMessageStrategyEncryptor::doEncode(const uint8_t* in, int n, uint8_t* out, int capacity) {
    int written = m_impl.encoding(in, n, out, capacity);
    // The chain treats only negative results as failure, so the refusal value 0 is turned into -1.
    // An empty input is not mistaken for one, as it encodes to the 32-byte head.
    return written == 0 ? -1 : written;
}

namespace {

template <class Stage>
std::unique_ptr<Stage> stageFromSettings(std::string& error) {
    RandomDesTable table;
    if (!table.loadFromSettings(error)) return nullptr;
    // The stage keeps its own copy of the table, so clearing the local one below does not affect
    // it.
    std::unique_ptr<Stage> stage(new Stage(table));
    std::memset(table.bytes, 0, sizeof table.bytes);
    return stage;
}

} // namespace

std::unique_ptr<RandomDesMessageStrategyEncryptor> RandomDesMessageStrategyEncryptor::fromSettings(std::string& error) {
    return stageFromSettings<RandomDesMessageStrategyEncryptor>(error);
}

std::unique_ptr<RandomDesMessageStrategyDecryptor> RandomDesMessageStrategyDecryptor::fromSettings(std::string& error) {
    return stageFromSettings<RandomDesMessageStrategyDecryptor>(error);
}

} // namespace CodeTrans

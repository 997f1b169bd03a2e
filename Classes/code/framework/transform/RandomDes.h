#pragma once
// The DES packet form with a key of its own per packet. Head (32 bytes): 16 random
// bytes, the IV used, the plain length and the cipher length (u32 little-endian);
// then the DES-CBC cipher text, zero-filled to whole blocks. IV and key are the random
// bytes XOR a 16-byte table shared with the peer, read from the stage's offset on.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/transform/MessageTransImplement.h"

namespace CodeTrans {

constexpr int RANDOM_DES_HEAD_SIZE = 32;

// The 16-byte table: deployment data named by the setting "randomDesTableFile"
// (default "config/random-des.table" under the writable root).
struct RandomDesTable {
    static constexpr int LENGTH = 16;
    uint8_t bytes[LENGTH] = {0};

    bool load(const std::string& path, std::string& error);
    bool loadFromSettings(std::string& error);
    static std::string filePath();
};

// Encode: 0 (refused) when n + 38 reaches the capacity; else the head and cipher text,
// cipher length + 32. Decode: the plain length, -1 when the capacity is too small; the
// other failures throw their texts.
int Encode(const RandomDesTable& table, int offset, const uint8_t* in, int n, uint8_t* out, int capacity);
int Decode(const RandomDesTable& table, int offset, const uint8_t* in, int n, uint8_t* out, int capacity);
// With an explicit 16-byte IV-and-key buffer: Encode gives ceil(n/8)*8; Decode fails
// (-1) when the cipher length is not the plain length rounded up to whole blocks.
int Encode(const uint8_t ivKey[16], const uint8_t* in, int n, uint8_t* out);
int Decode(const uint8_t ivKey[16], const uint8_t* in, int cipherLength, int plainLength, uint8_t* out);

class RandomDesEncryptor {
public:
    explicit RandomDesEncryptor(const RandomDesTable& table) : m_table(table) {}
    void reset(int n) { m_offset = ((n % RandomDesTable::LENGTH) + RandomDesTable::LENGTH) % RandomDesTable::LENGTH; }
    int encoding(const uint8_t* in, int n, uint8_t* out, int capacity);

private:
    RandomDesTable m_table;
    int m_offset = 0;
};

class RandomDesDecryptor {
public:
    explicit RandomDesDecryptor(const RandomDesTable& table) : m_table(table) {}
    void reset(int n) { m_offset = ((n % RandomDesTable::LENGTH) + RandomDesTable::LENGTH) % RandomDesTable::LENGTH; }
    int decoding(const uint8_t* in, int n, uint8_t* out, int capacity);

private:
    RandomDesTable m_table;
    int m_offset = 0;
};

class RandomDesMessageStrategyEncryptor : public MessageTransImplementEncryptor {
public:
    explicit RandomDesMessageStrategyEncryptor(const RandomDesTable& table) : m_impl(table) {}
    // Built over the deployment table; null with the reason in error when it is missing
    // or of the wrong length.
    static std::unique_ptr<RandomDesMessageStrategyEncryptor> fromSettings(std::string& error);
    void reset(int n) { m_impl.reset(n); }
    // A refused encode fails the stage, so the chain reports its send error instead
    // of sending an empty body.
    int doEncode(const uint8_t* in, int n, uint8_t* out, int capacity) override;
    const MessageTransCompleteValidator* getCacheValidator() override { return m_validator; }
    void setCacheValidator(const MessageTransCompleteValidator* validator) { m_validator = validator; }

private:
    RandomDesEncryptor m_impl;
    const MessageTransCompleteValidator* m_validator = nullptr;
};

class RandomDesMessageStrategyDecryptor : public MessageTransImplementDecryptor {
public:
    explicit RandomDesMessageStrategyDecryptor(const RandomDesTable& table) : m_impl(table) {}
    static std::unique_ptr<RandomDesMessageStrategyDecryptor> fromSettings(std::string& error);
    void reset(int n) { m_impl.reset(n); }
    int doDecode(const uint8_t* in, int n, uint8_t* out, int capacity) override
    {
        return m_impl.decoding(in, n, out, capacity);
    }

private:
    RandomDesDecryptor m_impl;
};

} // namespace CodeTrans

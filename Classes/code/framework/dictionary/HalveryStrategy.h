#pragma once
#include <cstdint>

namespace Halvery {

// How lemma indices are written as bytes.
class BaseStrategy {
public:
    virtual ~BaseStrategy() = default;
    // Lemma indices must stay below this.
    virtual int limit() const = 0;
    // Writes the code of x; gives its byte count, 0 when it does not fit.
    virtual int writeCode(int x, uint8_t* out, int room) const = 0;
    // Reads one code; gives the bytes read, 0 when the code is cut short.
    virtual int readCode(const uint8_t* in, int length, int& x) const = 0;
    // Indices a generation never gives to a new lemma (beside the one-byte lemmas).
    virtual bool keepsIndex(int x) const
    {
        (void)x;
        return false;
    }
};

// Every index as a little-endian u16.
class Strategy_WordCompress : public BaseStrategy {
public:
    int limit() const override { return 65536; }
    int writeCode(int x, uint8_t* out, int room) const override;
    int readCode(const uint8_t* in, int length, int& x) const override;
};

// The 64 hottest indices as one byte, the rest as two.
class Strategy_WordWithByteHot64 : public BaseStrategy {
public:
    int limit() const override { return 64 + 49152; }
    int writeCode(int x, uint8_t* out, int room) const override;
    int readCode(const uint8_t* in, int length, int& x) const override;
    bool keepsIndex(int x) const override { return x < 64; }
};

} // namespace Halvery

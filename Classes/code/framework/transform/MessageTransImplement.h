#pragma once
// One step of a transform chain: turns input bytes into output bytes, returning
// the output length or -1 when the output area is too small.
#include <cstdint>

namespace CodeTrans {

class MessageTransCompleteValidator;

class MessageTransImplementEncryptor {
public:
    virtual ~MessageTransImplementEncryptor() = default;
    virtual bool checkSkip(const MessageTransCompleteValidator* /*validator*/) { return false; }
    virtual const MessageTransCompleteValidator* getCacheValidator() { return nullptr; }
    virtual int doEncode(const uint8_t* in, int inLength, uint8_t* out, int outCapacity) = 0;
};

class MessageTransImplementDecryptor {
public:
    virtual ~MessageTransImplementDecryptor() = default;
    virtual int doDecode(const uint8_t* in, int inLength, uint8_t* out, int outCapacity) = 0;
};

} // namespace CodeTrans

/*
 * XORs message bytes with a running key stream and makes that step usable in a chain of transform
 * stages. A chain calls doEncode or doDecode, which hand the buffers to a small codec object that
 * asks its generator for n key bytes. Both directions do the same XOR, so decoding restores the
 * input only if the two ends' generators stand at the same position.
 */
#pragma once
// The XOR stage: output = input XOR the stage's key stream.
#include "framework/transform/MaskKeySourced.h"
#include "framework/transform/MessageTransImplement.h"

namespace CodeTrans {

class MaskKeyEncryptor {
public:
    explicit MaskKeyEncryptor(ExclusiveMaskGenerator* generator) : m_generator(generator) {}
    int encoding(const uint8_t* in, int n, uint8_t* out, int capacity);

private:
    // Borrowed, not owned: the generator must outlive this object.
    ExclusiveMaskGenerator* m_generator;
};

class MaskKeyDecryptor {
public:
    explicit MaskKeyDecryptor(ExclusiveMaskGenerator* generator) : m_generator(generator) {}
    int decoding(const uint8_t* in, int n, uint8_t* out, int capacity);

private:
    ExclusiveMaskGenerator* m_generator;
};

class MaskKeyMessageStrategyEncryptor : public MessageTransImplementEncryptor {
public:
    explicit MaskKeyMessageStrategyEncryptor(ExclusiveMaskGenerator* generator) : m_impl(generator) {}
    int doEncode(const uint8_t* in, int n, uint8_t* out, int capacity) override {
        return m_impl.encoding(in, n, out, capacity);
    }

private:
    MaskKeyEncryptor m_impl;
};

class MaskKeyMessageStrategyDecryptor : public MessageTransImplementDecryptor {
public:
    explicit MaskKeyMessageStrategyDecryptor(ExclusiveMaskGenerator* generator) : m_impl(generator) {}
    int doDecode(const uint8_t* in, int n, uint8_t* out, int capacity) override {
        return m_impl.decoding(in, n, out, capacity);
    }

private:
    MaskKeyDecryptor m_impl;
};

} // namespace CodeTrans

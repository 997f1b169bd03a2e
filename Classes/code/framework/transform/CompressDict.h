#pragma once
// The dictionary stages: with a dictionary installed they replace the bytes by the
// codes of its words (16-bit codes); without one they copy the bytes unchanged.
#include <cstdint>

#include "framework/dictionary/HalveryEntry.h"
#include "framework/dictionary/HalveryTree.h"
#include "framework/transform/MessageTransImplement.h"

namespace CodeTrans {

// One dictionary as both ends need it: the trie encodes, the entries decode. The
// dictionary is the installer's; the stages only point at it.
struct TransDictionary {
    const Halvery::BaseTreeDictionary* tree = nullptr;
    const Halvery::BaseEntryDictionary* entry = nullptr;
};

class CompressDictEncryptor {
public:
    void setDictionary(const Halvery::BaseTreeDictionary* tree) { m_tree = tree; }
    const Halvery::BaseTreeDictionary* getDictionary() const { return m_tree; }
    int encoding(const uint8_t* in, int n, uint8_t* out, int capacity) const;

private:
    const Halvery::BaseTreeDictionary* m_tree = nullptr;
};

class CompressDictDecryptor {
public:
    void setDictionary(const Halvery::BaseEntryDictionary* entry) { m_entry = entry; }
    const Halvery::BaseEntryDictionary* getDictionary() const { return m_entry; }
    int decoding(const uint8_t* in, int n, uint8_t* out, int capacity) const;

private:
    const Halvery::BaseEntryDictionary* m_entry = nullptr;
};

class CompressDictMessageStrategyEncryptor : public MessageTransImplementEncryptor {
public:
    CompressDictEncryptor& impl() { return m_impl; }
    const CompressDictEncryptor& impl() const { return m_impl; }
    int doEncode(const uint8_t* in, int n, uint8_t* out, int capacity) override
    {
        return m_impl.encoding(in, n, out, capacity);
    }
    const MessageTransCompleteValidator* getCacheValidator() override { return m_validator; }
    void setCacheValidator(const MessageTransCompleteValidator* validator) { m_validator = validator; }

private:
    CompressDictEncryptor m_impl;
    const MessageTransCompleteValidator* m_validator = nullptr;
};

class CompressDictMessageStrategyDecryptor : public MessageTransImplementDecryptor {
public:
    CompressDictDecryptor& impl() { return m_impl; }
    const CompressDictDecryptor& impl() const { return m_impl; }
    int doDecode(const uint8_t* in, int n, uint8_t* out, int capacity) override
    {
        return m_impl.decoding(in, n, out, capacity);
    }

private:
    CompressDictDecryptor m_impl;
};

} // namespace CodeTrans

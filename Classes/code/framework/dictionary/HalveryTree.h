#pragma once
#include <cstdint>
#include <functional>

namespace Halvery {

// The one-bit count of every 16-bit value, built at load.
class MaskCounter {
public:
    static uint8_t count(uint16_t mask) { return s_table[mask]; }
    // Set bits of the mask below the bit.
    static int below(uint16_t mask, int bit) { return s_table[uint16_t(mask & ((1u << bit) - 1u))]; }

private:
    static uint8_t s_table[65536];
    static bool s_built;
    static bool build();
};

// One byte of a word in the trie; children in a two-level sparse array (a mask of
// present high nibbles over packed groups, each a mask of present low nibbles over
// packed child pointers), every packed array kept at its exact size.
class BaseTreeLemmaNode {
public:
    explicit BaseTreeLemmaNode(uint8_t byte = 0) : m_byte(byte) {}
    ~BaseTreeLemmaNode();
    BaseTreeLemmaNode(const BaseTreeLemmaNode&) = delete;
    BaseTreeLemmaNode& operator=(const BaseTreeLemmaNode&) = delete;

    uint8_t byte() const { return m_byte; }
    BaseTreeLemmaNode* parent() const { return m_parent; }
    int lemmaIndex = -1;

    BaseTreeLemmaNode* getChild(uint8_t byte) const;
    // Attaches a parentless node under its byte; a child already there is deleted with
    // its subtree. False when the node already has a parent.
    bool setChild(BaseTreeLemmaNode* child);
    // Detaches the child of that byte and gives it (null when absent).
    BaseTreeLemmaNode* takeChild(uint8_t byte);
    bool hasChildren() const { return m_highMask != 0; }
    // In ascending byte order.
    void forEachChild(const std::function<void(BaseTreeLemmaNode*)>& visit) const;

private:
    struct Group {
        uint16_t lowMask = 0;
        BaseTreeLemmaNode** children = nullptr;
    };

    uint8_t m_byte;
    BaseTreeLemmaNode* m_parent = nullptr;
    uint16_t m_highMask = 0;
    Group* m_groups = nullptr;
};

// Words to indices: a byte trie from an empty root node.
class BaseTreeDictionary {
public:
    BaseTreeDictionary() = default;
    virtual ~BaseTreeDictionary() = default;
    BaseTreeDictionary(const BaseTreeDictionary&) = delete;
    BaseTreeDictionary& operator=(const BaseTreeDictionary&) = delete;

    // False when a lemma already ends there or the word is empty.
    bool addLemma(const uint8_t* word, int length, int index);
    bool removeLemma(const uint8_t* word, int length);
    bool changeNodeLemmaIndex(const uint8_t* word, int length, int newIndex, int& oldIndex);
    // The index of the word, -1 when it is no lemma.
    int findLemma(const uint8_t* word, int length) const;
    // Length of the longest prefix of the data that is a lemma (0 for none).
    int findMaxMatchLemmaLength(const uint8_t* data, int length, int& index) const;
    // Greedy longest matches from the start; gives the indices written, and the bytes
    // consumed in `consumed`.
    int encodeToLemma(const uint8_t* data, int length, uint16_t* indices, int maxCount, int& consumed) const;
    // Clears and adds the 256 one-byte lemmas, byte b as index b.
    void reconstructBase();
    void clear();
    void swap(BaseTreeDictionary& other);
    // Deletes at most n nodes (deepest first); gives how many were deleted.
    int destoryDictionaryOfInstallment(int n);
    const BaseTreeLemmaNode* root() const { return m_root; }

private:
    BaseTreeLemmaNode* walk(const uint8_t* word, int length) const;

    BaseTreeLemmaNode m_rootStorage;
    BaseTreeLemmaNode* m_root = &m_rootStorage;
};

class CountingTreeDictionary : public BaseTreeDictionary {};

} // namespace Halvery

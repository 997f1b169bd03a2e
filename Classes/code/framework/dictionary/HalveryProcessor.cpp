// A dictionary's import and export through streams and files, conversion between its
// trie and entry forms, and encoding and decoding with it.
#include "framework/dictionary/HalveryProcessor.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace Halvery {

int BaseProcessor::importFromStream(BaseIOStream& in, BaseEntryDictionary& dictionary) const
{
    int32_t count = 0;
    if (!in.readI32(count))
        return RESULT_IO_FAILED;
    // Both count checks come before clear(), so a refused header leaves the dictionary as it was.
    // A failure further down leaves it partly filled.
    if (count < 0 || count > dictionary.capacity())
        return RESULT_BAD_COUNT;
    if (count > m_strategy.limit())
        return RESULT_OVER_LIMIT;
    dictionary.clear();
    uint8_t word[256];
    for (int32_t i = 0; i < count; ++i) {
        uint8_t length = 0;
        if (!in.readU8(length))
            return RESULT_IO_FAILED;
        // A zero length stands for an empty slot. The loop index still advances, so later lemmas
        // keep the indices they were exported with.
        if (length == 0)
            continue;
        if (length > MAX_LEMMA_LENGTH)
            return RESULT_LONG_WORD;
        if (!in.read(word, length))
            return RESULT_IO_FAILED;
        if (!dictionary.addLemma(i, word, length))
            return RESULT_ADD_FAILED;
    }
    return RESULT_OK;
}

int BaseProcessor::exportToStream(BaseIOStream& out, const BaseEntryDictionary& dictionary) const
{
    // The count written is the used size, gaps included, because import numbers the records by
    // position.
    int count = dictionary.usedSize();
    if (!out.writeU32(uint32_t(count)))
        return RESULT_IO_FAILED;
    for (int i = 0; i < count; ++i) {
        const BaseEntryLemma* lemma = dictionary.getLemma(i);
        uint8_t length = lemma ? uint8_t(lemma->length()) : 0;
        if (!out.writeU8(length) || (lemma && !out.write(lemma->word(), length)))
            return RESULT_IO_FAILED;
    }
    return RESULT_OK;
}

int BaseProcessor::loadFromFile(const std::string& path, BaseEntryDictionary& dictionary) const
{
    InputFromFile in(path);
    if (!in.isOpen())
        return RESULT_IO_FAILED;
    return importFromStream(in, dictionary);
}

int BaseProcessor::saveToFile(const std::string& path, const BaseEntryDictionary& dictionary) const
{
    SaveToFile out(path);
    if (!out.isOpen())
        return RESULT_IO_FAILED;
    int result = exportToStream(out, dictionary);
    // Buffered bytes may reach the file only when it is closed, so a failed close turns a success
    // into an I/O failure. An earlier error is kept.
    if (!out.close() && result == RESULT_OK)
        result = RESULT_IO_FAILED;
    return result;
}

bool BaseProcessor::convertToTree(const BaseEntryDictionary& entry, BaseTreeDictionary& tree) const
{
    // The used size is the highest index plus one, so this bound guarantees that every index in
    // the trie has a code.
    if (entry.usedSize() > m_strategy.limit())
        return false;
    // The tree is emptied before the words are checked for repeats, so a false from the loop
    // leaves it partly built.
    tree.clear();
    for (int i = 0; i < entry.usedSize(); ++i) {
        const BaseEntryLemma* lemma = entry.getLemma(i);
        if (lemma && !tree.addLemma(lemma->word(), lemma->length(), i))
            return false; // a word repeats
    }
    return true;
}

void BaseProcessor::convertToEntry(const BaseTreeDictionary& tree, BaseEntryDictionary& entry) const
{
    entry.clear();
    // Walks every word of the trie through its nodes' bytes.
    struct Walker {
        BaseEntryDictionary& entry;
        uint8_t word[MAX_LEMMA_LENGTH];
        void visit(const BaseTreeLemmaNode* node, int depth)
        {
            // One buffer serves the whole depth-first walk: a node at depth d writes only word[d -
            // 1], so its ancestors' bytes stay in place while siblings overwrite one another. The
            // root has depth 0 and no byte of its own.
            if (depth > 0 && depth <= MAX_LEMMA_LENGTH)
                word[depth - 1] = node->byte();
            if (depth > MAX_LEMMA_LENGTH)
                return;
            if (node->lemmaIndex >= 0 && depth > 0)
                entry.addLemma(node->lemmaIndex, word, depth);
            // The node's own lemma is added before its children are visited, since they reuse the
            // buffer beyond this depth.
            node->forEachChild([this, depth](BaseTreeLemmaNode* child) { visit(child, depth + 1); });
        }
    } walker{entry, {}};
    walker.visit(tree.root(), 0);
}

bool BaseProcessor::dump(const BaseEntryDictionary& from, BaseEntryDictionary& to) const
{
    // The two dictionaries must be different objects, because the target is emptied before the
    // source is read.
    to.clear();
    for (int i = 0; i < from.usedSize(); ++i) {
        const BaseEntryLemma* lemma = from.getLemma(i);
        if (lemma && !to.addLemma(i, lemma->word(), lemma->length()))
            return false;
    }
    return true;
}

int BaseProcessor::encode(const BaseTreeDictionary& tree, const uint8_t* data, int length, uint8_t* buffer,
                          int size) const
{
    if (length < 0 || size < 0)
        return -1;
    uint16_t indices[MAX_ENCODE_INDICES];
    int consumed = 0;
    int count = tree.encodeToLemma(data, length, indices, MAX_ENCODE_INDICES, consumed);
    // Matching stops early when no lemma fits or when the index array is full. With one-byte
    // lemmas only, 16384 bytes can be encoded in one call and 16385 give -1.
    if (consumed != length)
        return -1;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        int n = m_strategy.writeCode(indices[i], buffer + written, size - written);
        // Codes may differ in length, so the room left is worked out anew for each. On -1 the
        // buffer may already hold the earlier codes.
        if (n == 0)
            return -1;
        written += n;
    }
    return written;
}

int BaseProcessor::decode(const BaseEntryDictionary& entry, const uint8_t* data, int length, uint8_t* buffer,
                          int size) const
{
    if (length < 0 || size < 0)
        return -1;
    int read = 0, written = 0;
    while (read < length) {
        int x = 0;
        int n = m_strategy.readCode(data + read, length - read, x);
        // A code cut off at the end of the data fails the whole call, so input has to be split on
        // code boundaries.
        if (n == 0)
            return -1;
        // Both an index past the used size and a gap give null here.
        const BaseEntryLemma* lemma = entry.getLemma(x);
        // One byte of the buffer always stays free.
        if (lemma == nullptr || written + lemma->length() >= size)
            return -1;
        for (int i = 0; i < lemma->length(); ++i)
            buffer[written + i] = lemma->word()[i];
        written += lemma->length();
        read += n;
    }
    return written;
}

void BaseProcessor::shuffleEntry(BaseEntryDictionary& entry) const
{
    // The size is read once. Swapping a gap to the end can shrink the dictionary during the loop,
    // and swapLemma then refuses indices past the new end.
    int used = entry.usedSize();
    for (int i = 0; i < used && used > 0; ++i)
        entry.swapLemma(i, int(lrand48() % used));
}

} // namespace Halvery

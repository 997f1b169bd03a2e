// The trie form of a dictionary: child lookup through the bit-count masks, adding and
// removing lemmas, and the longest-match search that encoding uses.
#include "framework/dictionary/HalveryTree.h"

#include <cstring>
#include <utility>

namespace Halvery {

uint8_t MaskCounter::s_table[65536];
// This initializer exists to run build() during static initialization. Until then the table holds
// zeros, so tries must not be used from static initializers that may run earlier.
bool MaskCounter::s_built = MaskCounter::build();

bool MaskCounter::build()
{
    for (uint32_t v = 0; v < 65536; ++v)
        s_table[v] = uint8_t(__builtin_popcount(v));
    return true;
}

// Deletes the whole subtree, since each node owns its children. A node that should outlive its
// parent has to be detached with takeChild first.
BaseTreeLemmaNode::~BaseTreeLemmaNode()
{
    int groups = MaskCounter::count(m_highMask);
    for (int g = 0; g < groups; ++g) {
        int n = MaskCounter::count(m_groups[g].lowMask);
        for (int i = 0; i < n; ++i)
            delete m_groups[g].children[i];
        delete[] m_groups[g].children;
    }
    delete[] m_groups;
}

BaseTreeLemmaNode* BaseTreeLemmaNode::getChild(uint8_t byte) const
{
    // The byte is split in two: 0x6B gives high 6 and low 11. Both arrays are dense and hold only
    // what exists, so a position is the number of set mask bits below the wanted one. With high
    // bits 2 and 6 set, the group for 6 is at position 1.
    int high = byte >> 4, low = byte & 15;
    if (!(m_highMask & (1u << high)))
        return nullptr;
    const Group& group = m_groups[MaskCounter::below(m_highMask, high)];
    if (!(group.lowMask & (1u << low)))
        return nullptr;
    return group.children[MaskCounter::below(group.lowMask, low)];
}

bool BaseTreeLemmaNode::setChild(BaseTreeLemmaNode* child)
{
    // A node that already has a parent is refused, because two owners would delete it twice.
    if (child == nullptr || child->m_parent != nullptr)
        return false;
    int high = child->m_byte >> 4, low = child->m_byte & 15;
    int groupAt = MaskCounter::below(m_highMask, high);
    if (!(m_highMask & (1u << high))) {
        int groups = MaskCounter::count(m_highMask);
        // A new Group has to start with an empty mask and no children, as the code below grows it
        // like any other.
        Group* grown = new Group[size_t(groups + 1)];
        // k counts only the old groups, which opens a hole at groupAt. Inserting at 1 among two
        // groups sends old 0 to 0 and old 1 to 2, so the order by high bits is kept.
        for (int g = 0, k = 0; g <= groups; ++g)
            if (g != groupAt)
                grown[g] = m_groups[k++];
        delete[] m_groups;
        m_groups = grown;
        m_highMask = uint16_t(m_highMask | (1u << high));
    }
    Group& group = m_groups[groupAt];
    int at = MaskCounter::below(group.lowMask, low);
    if (group.lowMask & (1u << low)) {
        // A child already under this byte is deleted with its whole subtree, and its place is
        // reused without growing the array.
        delete group.children[at];
    } else {
        int n = MaskCounter::count(group.lowMask);
        BaseTreeLemmaNode** grown = new BaseTreeLemmaNode*[size_t(n + 1)];
        for (int i = 0, k = 0; i <= n; ++i)
            if (i != at)
                grown[i] = group.children[k++];
        delete[] group.children;
        group.children = grown;
        group.lowMask = uint16_t(group.lowMask | (1u << low));
    }
    group.children[at] = child;
    child->m_parent = this;
    return true;
}

BaseTreeLemmaNode* BaseTreeLemmaNode::takeChild(uint8_t byte)
{
    BaseTreeLemmaNode* child = getChild(byte);
    if (child == nullptr)
        return nullptr;
    int high = byte >> 4, low = byte & 15;
    int groupAt = MaskCounter::below(m_highMask, high);
    Group& group = m_groups[groupAt];
    int n = MaskCounter::count(group.lowMask);
    int at = MaskCounter::below(group.lowMask, low);
    // Taking the last child removes the group as well, so a set high bit always means a group with
    // at least one child.
    if (n == 1) {
        delete[] group.children;
        int groups = MaskCounter::count(m_highMask);
        // With a single group nothing remains to copy: the array becomes null and the mask 0.
        Group* shrunk = groups > 1 ? new Group[size_t(groups - 1)] : nullptr;
        for (int g = 0, k = 0; g < groups; ++g)
            if (g != groupAt)
                shrunk[k++] = m_groups[g];
        delete[] m_groups;
        m_groups = shrunk;
        m_highMask = uint16_t(m_highMask & ~(1u << high));
    } else {
        BaseTreeLemmaNode** shrunk = new BaseTreeLemmaNode*[size_t(n - 1)];
        for (int i = 0, k = 0; i < n; ++i)
            if (i != at)
                shrunk[k++] = group.children[i];
        delete[] group.children;
        group.children = shrunk;
        group.lowMask = uint16_t(group.lowMask & ~(1u << low));
    }
    // Without a parent the node can be passed to setChild again. The caller now owns it and its
    // subtree.
    child->m_parent = nullptr;
    return child;
}

// Visits the children in ascending byte order. The callback must not add or take children of this
// node, since that replaces the arrays being walked.
void BaseTreeLemmaNode::forEachChild(const std::function<void(BaseTreeLemmaNode*)>& visit) const
{
    int groups = MaskCounter::count(m_highMask);
    for (int g = 0; g < groups; ++g) {
        int n = MaskCounter::count(m_groups[g].lowMask);
        for (int i = 0; i < n; ++i)
            visit(m_groups[g].children[i]);
    }
}

BaseTreeLemmaNode* BaseTreeDictionary::walk(const uint8_t* word, int length) const
{
    // A length of 0 gives the root, which is no lemma, so the callers below check for a positive
    // length first.
    BaseTreeLemmaNode* at = m_root;
    for (int i = 0; at != nullptr && i < length; ++i)
        at = at->getChild(word[i]);
    return at;
}

bool BaseTreeDictionary::addLemma(const uint8_t* word, int length, int index)
{
    if (length < 1 || index < 0)
        return false;
    BaseTreeLemmaNode* at = m_root;
    for (int i = 0; i < length; ++i) {
        BaseTreeLemmaNode* next = at->getChild(word[i]);
        if (next == nullptr) {
            next = new BaseTreeLemmaNode(word[i]);
            at->setChild(next);
        }
        at = next;
    }
    // The first index given to a word stays. A node that has an index existed before this call,
    // and so did its path, so a refused word leaves no new nodes behind.
    if (at->lemmaIndex >= 0)
        return false;
    at->lemmaIndex = index;
    return true;
}

bool BaseTreeDictionary::removeLemma(const uint8_t* word, int length)
{
    BaseTreeLemmaNode* at = length > 0 ? walk(word, length) : nullptr;
    if (at == nullptr || at->lemmaIndex < 0)
        return false;
    at->lemmaIndex = -1;
    // Prunes upwards only the nodes that no other word needs. Removing "abc" while "ab" is a lemma
    // deletes one node; if "abcd" exists, none is deleted and the node stays as part of its path.
    while (at != m_root && at->lemmaIndex < 0 && !at->hasChildren()) {
        BaseTreeLemmaNode* parent = at->parent();
        delete parent->takeChild(at->byte());
        at = parent;
    }
    return true;
}

bool BaseTreeDictionary::changeNodeLemmaIndex(const uint8_t* word, int length, int newIndex, int& oldIndex)
{
    BaseTreeLemmaNode* at = length > 0 ? walk(word, length) : nullptr;
    if (at == nullptr || at->lemmaIndex < 0)
        return false;
    // oldIndex is written only on success. The nodes themselves do not change, so this is enough
    // when a lemma moves to another slot.
    oldIndex = at->lemmaIndex;
    at->lemmaIndex = newIndex;
    return true;
}

int BaseTreeDictionary::findLemma(const uint8_t* word, int length) const
{
    BaseTreeLemmaNode* at = length > 0 ? walk(word, length) : nullptr;
    // A node that is merely the prefix of longer lemmas has a negative index, so it also reads as
    // not found.
    return at != nullptr ? at->lemmaIndex : -1;
}

int BaseTreeDictionary::findMaxMatchLemmaLength(const uint8_t* data, int length, int& index) const
{
    const BaseTreeLemmaNode* at = m_root;
    int depth = 0;
    while (depth < length) {
        const BaseTreeLemmaNode* next = at->getChild(data[depth]);
        if (next == nullptr)
            break;
        at = next;
        ++depth;
    }
    // The deepest node reached may be only a prefix, so climb back to the nearest lemma. With "a"
    // and "abcd" and the data "abcx", the descent reaches depth 3 and the climb ends at "a" with
    // length 1.
    while (at != m_root && at->lemmaIndex < 0) {
        at = at->parent();
        --depth;
    }
    index = at != m_root ? at->lemmaIndex : -1;
    return at != m_root ? depth : 0;
}

int BaseTreeDictionary::encodeToLemma(const uint8_t* data, int length, uint16_t* indices, int maxCount,
                                      int& consumed) const
{
    int written = 0;
    consumed = 0;
    while (consumed < length && written < maxCount) {
        int index = -1;
        int matched = findMaxMatchLemmaLength(data + consumed, length - consumed, index);
        // Going on without a match would never advance. This cannot happen while all 256 one-byte
        // lemmas are present.
        if (matched == 0)
            break;
        // The cast keeps the index whole only below 65536, a bound that convertToTree checks
        // through the strategy's limit.
        indices[written++] = uint16_t(index);
        consumed += matched;
    }
    return written;
}

void BaseTreeDictionary::reconstructBase()
{
    clear();
    for (int b = 0; b < 256; ++b) {
        uint8_t byte = uint8_t(b);
        addLemma(&byte, 1, b);
    }
}

void BaseTreeDictionary::clear()
{
    // A byte without a child gives null, and deleting null does nothing. The root itself is kept
    // for reuse.
    for (int b = 0; b < 256; ++b)
        delete m_root->takeChild(uint8_t(b));
    m_root->lemmaIndex = -1;
}

void BaseTreeDictionary::swap(BaseTreeDictionary& other)
{
    // The roots live inside the objects: exchange their children.
    BaseTreeLemmaNode* mine[256];
    BaseTreeLemmaNode* theirs[256];
    for (int b = 0; b < 256; ++b) {
        // Both sides are detached completely before anything is attached: setChild refuses a node
        // that still has a parent and would delete a child still standing under the same byte.
        mine[b] = m_root->takeChild(uint8_t(b));
        theirs[b] = other.m_root->takeChild(uint8_t(b));
    }
    for (int b = 0; b < 256; ++b) {
        if (theirs[b])
            m_root->setChild(theirs[b]);
        if (mine[b])
            other.m_root->setChild(mine[b]);
    }
}

int BaseTreeDictionary::destoryDictionaryOfInstallment(int n)
{
    int deleted = 0;
    // Counts nodes, not lemmas. Since only leaves go, each delete frees a single node, which
    // bounds the work of a call. A result below n means the trie is empty.
    while (deleted < n && m_root->hasChildren()) {
        // Descend to a leaf and delete it.
        BaseTreeLemmaNode* at = m_root;
        while (at->hasChildren()) {
            BaseTreeLemmaNode* first = nullptr;
            // forEachChild cannot stop early, so the null test keeps the first child and ignores
            // the others.
            at->forEachChild([&first](BaseTreeLemmaNode* c) {
                if (first == nullptr)
                    first = c;
            });
            at = first;
        }
        delete at->parent()->takeChild(at->byte());
        ++deleted;
    }
    return deleted;
}

} // namespace Halvery

// The dictionary learner: counting lemma use in samples, growing candidates and swapping
// them for weaker settled lemmas each generation, and merging count reports.
#include "framework/dictionary/HalveryCounting.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Halvery {

namespace {

// Built on first use, so it is ready even for a processor constructed during static
// initialisation.
const Strategy_WordCompress& wordCompress()
{
    static const Strategy_WordCompress strategy;
    return strategy;
}

const Strategy_WordWithByteHot64& hot64()
{
    static const Strategy_WordWithByteHot64 strategy;
    return strategy;
}

// The top rank must fit in one byte, as ranks travel as uint8_t in the count reports.
const int kMaxRank = 250;

} // namespace

// Settled lemmas take the slots below m_settled, at most baseSize of them, and candidates follow
// behind; room is the extra space for them. The default candidate limit is a tenth of the base
// plus one, so 65536 gives 6554.
CountingProcessor::CountingProcessor(const BaseStrategy& strategy, int baseSize, int room)
    : BaseProcessor(strategy), m_entry(baseSize + room), m_baseSize(baseSize), m_room(room),
      m_perGeneration(baseSize / 10 + 1)
{
    m_entry.generationForNew = m_generation;
}

DictonaryGenerator_16bitCompress::DictonaryGenerator_16bitCompress() : CountingProcessor(wordCompress(), 65536, 65536)
{
}

DictonaryGenerator_16With8bitHot64::DictonaryGenerator_16With8bitHot64() : CountingProcessor(hot64(), 49216, 49216) {}

void CountingProcessor::clear()
{
    m_entry.clear();
    m_tree.clear();
    m_settled = 0;
}

// Starts from the 256 one-byte lemmas, each at the index equal to its byte, so that the matcher
// finds at least one byte at any position. The generation number is left as it was.
void CountingProcessor::initialReset()
{
    clear();
    m_entry.generationForNew = m_generation;
    for (int b = 0; b < 256; ++b) {
        uint8_t byte = uint8_t(b);
        m_entry.addLemma(b, &byte, 1);
    }
    m_tree.reconstructBase();
    m_settled = 256;
}

// The size check comes before clear, so a dictionary that is too large leaves the current state
// alone. A failure while copying or building the tree leaves the processor empty instead.
int CountingProcessor::reloadFromDictionary(const BaseEntryDictionary& dictionary)
{
    if (dictionary.usedSize() > strategy().limit() || dictionary.usedSize() > m_baseSize)
        return RESULT_OVER_LIMIT;
    clear();
    m_entry.generationForNew = m_generation;
    if (!dump(dictionary, m_entry) || !convertToTree(m_entry, m_tree)) {
        clear();
        return RESULT_ADD_FAILED;
    }
    m_settled = m_entry.usedSize();
    return RESULT_OK;
}

int CountingProcessor::reloadFromFile(const std::string& path)
{
    // Loading goes into a separate dictionary, so a file that can't be read does not disturb the
    // lemmas in use.
    BaseEntryDictionary loaded(m_entry.capacity());
    int result = loadFromFile(path, loaded);
    return result != RESULT_OK ? result : reloadFromDictionary(loaded);
}

bool CountingProcessor::outputLastGenerationDictionary(BaseEntryDictionary& out) const
{
    out.clear();
    // Candidates are left out, and the settled lemmas keep their indices, with empty slots skipped
    // rather than closed up.
    for (int i = 0; i < m_settled; ++i) {
        const BaseEntryLemma* lemma = m_entry.getLemma(i);
        if (lemma && !out.addLemma(i, lemma->word(), lemma->length()))
            return false;
    }
    return true;
}

void CountingProcessor::countAt(int index)
{
    if (CountingEntryLemma* lemma = m_entry.getCountingLemma(index))
        ++lemma->count;
}

// Splits the data greedily by the longest known lemma and counts each piece. Where nothing matches
// it gives up with false, and the counts made up to that point remain.
bool CountingProcessor::countingOnly(const uint8_t* data, int length)
{
    for (int at = 0; at < length;) {
        int index = -1;
        int matched = m_tree.findMaxMatchLemmaLength(data + at, length - at, index);
        if (matched == 0)
            return false;
        countAt(index);
        at += matched;
    }
    return true;
}

// Decides by chance whether a match may grow into a candidate, and grows stricter as the
// dictionary fills past its base. With a base of 65536, a limit of 6554 and 67536 slots used, the
// excess is 1000 and the threshold 5554; a one-byte match doubles it to 11108. The chance is that
// threshold over admissionModulus.
bool CountingProcessor::admits(int matchLength) const
{
    int used = m_entry.usedSize();
    int64_t excess = used > m_baseSize ? (used - m_baseSize) / 2 : 0;
    int64_t threshold = int64_t(m_perGeneration) - excess;
    if (threshold <= 0)
        return false;
    if (matchLength == 1)
        threshold *= 2;
    // Each lrand48 call yields 31 bits, so two are joined into a 62-bit draw before the modulus is
    // taken.
    uint64_t draw = (uint64_t(lrand48()) << 31) ^ uint64_t(lrand48());
    return draw % admissionModulus() < uint64_t(threshold);
}

// Like countingOnly, but an admitted match is extended by the byte after it to form a new
// candidate. It stops early, still with true, once m_perGeneration slots are in use behind the
// settled ones; the rest of the data is then neither counted nor grown from.
bool CountingProcessor::evolve(const uint8_t* data, int length, bool counting)
{
    int at = 0;
    while (at < length && m_entry.usedSize() < m_settled + m_perGeneration) {
        int index = -1;
        int matched = m_tree.findMaxMatchLemmaLength(data + at, length - at, index);
        if (matched == 0)
            return false;
        // A match that reaches the end has no following byte to grow with, so it is only counted.
        if (at + matched >= length) {
            if (counting)
                countAt(index);
            return true;
        }
        if (matched < MAX_LEMMA_LENGTH && admits(matched)) {
            int slot = m_entry.usedSize();
            addNewLemma(data + at, matched + 1);
            // The slot is looked at instead of the result, because addNewLemma also answers true
            // when the dictionary is full. In that case the use goes to the lemma that was
            // matched.
            if (counting)
                countAt(m_entry.getLemma(slot) ? slot : index);
            at += matched + 1;
        } else {
            if (counting)
                countAt(index);
            at += matched;
        }
    }
    return true;
}

// Appends a candidate behind the used slots with the current generation. False means the word is
// already known or was refused; a full dictionary gives true with nothing added, so a caller who
// must know checks the slot.
bool CountingProcessor::addNewLemma(const uint8_t* word, int length)
{
    int slot = m_entry.usedSize();
    if (slot >= m_entry.capacity())
        return true;
    if (m_tree.findLemma(word, length) >= 0)
        return false;
    if (!m_entry.addLemma(slot, word, length))
        return false;
    m_entry.getCountingLemma(slot)->m_generation = m_generation;
    m_tree.addLemma(word, length, slot);
    return true;
}

bool CountingProcessor::removeLemma(int index)
{
    const BaseEntryLemma* lemma = m_entry.getLemma(index);
    if (lemma == nullptr || lemma->length() == 1)
        return false;
    // The tree goes first, while the entry still holds the word needed to find the node. One-byte
    // lemmas are refused above, as matching relies on them.
    m_tree.removeLemma(lemma->word(), lemma->length());
    return m_entry.removeLemma(index);
}

// Puts a word into a given slot, evicting what stands there, with a zero count and the current
// generation. The word must not point into the evicted lemma, which is removed before the word is
// read; proceedGenerationWithReportOutputToStream passes copies for this reason.
bool CountingProcessor::placeLemma(int slot, const uint8_t* word, int length)
{
    if (const BaseEntryLemma* old = m_entry.getLemma(slot)) {
        m_tree.removeLemma(old->word(), old->length());
        m_entry.removeLemma(slot);
    }
    if (m_tree.findLemma(word, length) >= 0 || !m_entry.addLemma(slot, word, length))
        return false;
    CountingEntryLemma* placed = m_entry.getCountingLemma(slot);
    placed->m_generation = m_generation;
    placed->count = 0;
    return m_tree.addLemma(word, length, slot);
}

bool CountingProcessor::replaceLemma(int index, const uint8_t* word, int length)
{
    const BaseEntryLemma* old = m_entry.getLemma(index);
    if (old == nullptr || old->length() == 1)
        return false;
    return placeLemma(index, word, length);
}

// The tree stores each word's slot, so both nodes must be renumbered along with the entries. This
// is done before the entries swap, while la and lb still describe slots a and b. Either slot may
// be empty.
void CountingProcessor::swapBoth(int a, int b)
{
    if (a == b)
        return;
    const BaseEntryLemma* la = m_entry.getLemma(a);
    const BaseEntryLemma* lb = m_entry.getLemma(b);
    int old = 0;
    if (la)
        m_tree.changeNodeLemmaIndex(la->word(), la->length(), b, old);
    if (lb)
        m_tree.changeNodeLemmaIndex(lb->word(), lb->length(), a, old);
    m_entry.swapLemma(a, b);
}

bool CountingProcessor::swapLemma(int a, int b)
{
    if (a < 0 || b < 0 || a >= m_entry.usedSize() || b >= m_entry.usedSize())
        return false;
    swapBoth(a, b);
    return true;
}

// Uses per generation of age, so that old lemmas do not win merely by having been counted longer:
// count 900 from generation 9, seen in generation 12, weighs 300. A lemma of the current
// generation has no full generation to divide by; it gives -1 for ranks, to stay out of the mean,
// and 0 for sorting.
int64_t CountingProcessor::settledWeight(int index, bool forRanks) const
{
    const CountingEntryLemma* lemma = m_entry.getCountingLemma(index);
    if (lemma == nullptr)
        return forRanks ? -1 : 0;
    int64_t age = int64_t(m_generation) - lemma->m_generation;
    if (age <= 0)
        return forRanks ? -1 : 0;
    return lemma->count / age;
}

// Squeezes the weights into 0 to 250. Settled weights 10 and 30 give mean 20, largest 30 and scale
// 51, hence ranks 50 and 148. The + 1 keeps the scale above zero when nothing has been counted.
std::vector<uint8_t> CountingProcessor::generateRankList() const
{
    int64_t largest = 0, sum = 0, counted = 0;
    for (int i = 0; i < m_settled; ++i) {
        int64_t w = settledWeight(i, true);
        if (w < 0)
            continue;
        largest = std::max(largest, w);
        sum += w;
        ++counted;
    }
    int64_t mean = counted > 0 ? sum / counted : 0;
    int64_t scale = mean + largest + 1;
    std::vector<uint8_t> ranks;
    // An empty settled slot also gets a rank, 0, so the first m_settled bytes can be indexed by
    // slot. Division rounds up here, so a weight above zero does not sink to rank 0.
    for (int i = 0; i < m_settled; ++i) {
        int64_t w = settledWeight(i, true);
        int64_t rank = w <= 0 ? 0 : (w * kMaxRank + scale - 1) / scale;
        ranks.push_back(uint8_t(std::min<int64_t>(rank, kMaxRank)));
    }
    for (int i = m_settled; i < m_entry.usedSize(); ++i) {
        const CountingEntryLemma* lemma = m_entry.getCountingLemma(i);
        if (lemma == nullptr)
            continue;
        // Candidates are ranked by raw count, as they have no age yet, and round down. Testing
        // against the scale first avoids multiplying a very large count.
        int64_t rank = lemma->count > scale ? kMaxRank : lemma->count * kMaxRank / scale;
        ranks.push_back(uint8_t(std::min<int64_t>(std::max<int64_t>(rank, 0), kMaxRank)));
    }
    return ranks;
}

void CountingProcessor::adjustCountingByWeight(int64_t factor)
{
    // All ranks are taken before a count changes, since each one depends on the mean and the
    // largest weight of the whole dictionary.
    std::vector<uint8_t> ranks = generateRankList();
    size_t r = 0;
    for (int i = 0; i < m_entry.usedSize(); ++i) {
        CountingEntryLemma* lemma = m_entry.getCountingLemma(i);
        if (lemma == nullptr)
            continue;
        int64_t age = int64_t(m_generation) - lemma->m_generation;
        // Multiplying by age undoes the division in settledWeight: rank 50, age 3 and factor 10
        // store 1500, which weighs 500 again. At age 0 the count becomes 0.
        lemma->count = int64_t(ranks[r++]) * age * factor;
    }
}

// Writes the generation, the settled count, one rank byte per settled slot, the candidate count,
// then rank, length and bytes for each candidate. Settled lemmas need no words because both sides
// share their slots; candidates carry theirs because each side numbers its own.
int CountingProcessor::outputCountReportToStream(BaseIOStream& out) const
{
    std::vector<uint8_t> ranks = generateRankList();
    if (!out.writeU32(uint32_t(m_generation)) || !out.writeU32(uint32_t(m_settled)) ||
        !out.write(ranks.data(), size_t(m_settled)))
        return RESULT_IO_FAILED;
    // generateRankList skips empty candidate slots, so what lies beyond the settled ranks is
    // exactly the number of candidates written below.
    uint32_t evolving = uint32_t(ranks.size()) - uint32_t(m_settled);
    if (!out.writeU32(evolving))
        return RESULT_IO_FAILED;
    size_t r = size_t(m_settled);
    for (int i = m_settled; i < m_entry.usedSize(); ++i) {
        const BaseEntryLemma* lemma = m_entry.getLemma(i);
        if (lemma == nullptr)
            continue;
        if (!out.writeU8(ranks[r++]) || !out.writeU8(uint8_t(lemma->length())) ||
            !out.write(lemma->word(), size_t(lemma->length())))
            return RESULT_IO_FAILED;
    }
    return RESULT_OK;
}

int CountingProcessor::generateReportToBuffer(uint8_t* buffer, int size, int& written) const
{
    OutputToBuffer out(buffer, size_t(size < 0 ? 0 : size));
    int result = outputCountReportToStream(out);
    written = int(out.written());
    return result;
}

// Merges another processor's count report. Generation and settled count must equal our own, as the
// settled ranks are matched by slot alone.
int CountingProcessor::sumByReportFromStream(BaseIOStream& in)
{
    uint32_t generation = 0, settled = 0, evolving = 0;
    if (!in.readU32(generation))
        return RESULT_SHORT;
    if (generation != uint32_t(m_generation))
        return RESULT_GENERATION;
    if (!in.readU32(settled))
        return RESULT_SHORT;
    if (settled != uint32_t(m_settled))
        return RESULT_REPORT_SHAPE;
    std::vector<uint8_t> settledRanks(settled); // bounded by our own settled count
    if (!in.read(settledRanks.data(), settled) || !in.readU32(evolving))
        return RESULT_SHORT;
    // Bounds the loop below before a count taken from the stream is used.
    if (evolving > uint32_t(m_perGeneration))
        return RESULT_REPORT_SHAPE;
    std::vector<std::pair<uint8_t, Word>> candidates;
    for (uint32_t i = 0; i < evolving; ++i) {
        uint8_t rank = 0;
        Word word;
        uint8_t length = 0;
        if (!in.readU8(rank) || !in.readU8(length) || length == 0 || length > MAX_LEMMA_LENGTH ||
            !in.read(word.bytes, length))
            return RESULT_SHORT;
        word.length = length;
        candidates.push_back({rank, word});
    }
    // Everything read: only now does the report change anything.
    std::vector<int> summed(size_t(m_entry.capacity()), 0);
    for (uint32_t i = 0; i < settled; ++i)
        summed[i] = std::min<int>(settledRanks[i], kMaxRank);
    for (const auto& candidate : candidates) {
        // The word may already be known here under another slot, even as a settled lemma; its rank
        // is then added to that one, up to the cap of 250.
        int index = m_tree.findLemma(candidate.second.bytes, candidate.second.length);
        if (index < 0) {
            int slot = m_entry.usedSize();
            addNewLemma(candidate.second.bytes, candidate.second.length);
            if (m_entry.getLemma(slot) == nullptr)
                continue; // full
            index = slot;
        }
        // A candidate reported with rank 0 was still seen by the sender, so it counts as 1.
        int rank = candidate.first == 0 ? 1 : candidate.first;
        summed[size_t(index)] = std::min(kMaxRank, summed[size_t(index)] + rank);
    }
    for (int i = 0; i < m_entry.usedSize(); ++i) {
        CountingEntryLemma* lemma = m_entry.getCountingLemma(i);
        if (lemma == nullptr)
            continue;
        // A settled growth is multiplied by age because settledWeight divides by it later: with
        // 1000 settled lemmas, rank 50 and age 3 the count gains 150000, so the weight gains
        // 50000. Candidates are compared by raw count and take no such factor.
        int64_t growth = int64_t(m_settled) * summed[size_t(i)];
        if (i < m_settled)
            growth *= int64_t(m_generation) - lemma->m_generation;
        lemma->count += growth;
    }
    return RESULT_OK;
}

int CountingProcessor::sumByReportFromBuffer(const uint8_t* data, int length)
{
    InputFromBuffer in(data, size_t(length < 0 ? 0 : length));
    int result = sumByReportFromStream(in);
    if (result == RESULT_OK && in.remaining() != 0)
        return RESULT_SHORT;
    return result;
}

void CountingProcessor::dropCandidates()
{
    // Goes from the last slot down, since the loop ends by usedSize falling with each removal.
    while (m_entry.usedSize() > m_settled) {
        int last = m_entry.usedSize() - 1;
        const BaseEntryLemma* lemma = m_entry.getLemma(last);
        m_tree.removeLemma(lemma->word(), lemma->length());
        m_entry.removeLemma(last);
    }
}

// Brings the 64 heaviest settled lemmas into slots 0 to 63, heaviest first, and returns the swaps
// in the order made. They must be replayed in that order, as later ones refer to slots already
// changed by earlier ones.
std::vector<std::pair<int, int>> CountingProcessor::moveHotLemmas()
{
    std::vector<std::pair<int, int>> swaps;
    if (!strategy().keepsIndex(0)) // only the hot-64 format keeps low slots for the hottest
        return swaps;
    std::vector<int> order;
    for (int i = 0; i < m_settled; ++i)
        if (m_entry.getLemma(i))
            order.push_back(i);
    // A stable sort leaves equal weights in slot order, which avoids needless swaps.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return settledWeight(a, false) > settledWeight(b, false); });
    if (order.size() > 64)
        order.resize(64);
    // Where each original index now stands, as the swaps move lemmas around.
    std::vector<int> at(static_cast<size_t>(m_settled)), holder(static_cast<size_t>(m_settled));
    for (int i = 0; i < m_settled; ++i)
        at[size_t(i)] = holder[size_t(i)] = i;
    for (size_t target = 0; target < order.size(); ++target) {
        // An earlier swap may have moved this lemma. If the order is 5, 0, the first swap puts
        // lemma 5 in slot 0 and lemma 0 in slot 5, so the second must swap 5 with 1, not 0 with 1.
        int from = at[size_t(order[target])];
        int to = int(target);
        if (from == to)
            continue;
        swapBoth(from, to);
        swaps.push_back({from, to});
        std::swap(holder[size_t(from)], holder[size_t(to)]);
        at[size_t(holder[size_t(from)])] = from;
        at[size_t(holder[size_t(to)])] = to;
    }
    return swaps;
}

int CountingProcessor::proceedGeneration()
{
    VoidIOStream discard;
    return proceedGenerationWithReportOutputToStream(discard);
}

// Ends a generation: the heaviest candidates become settled lemmas, the rest are dropped, and the
// changes are written for followers to replay. Choosing must finish before anything is altered,
// because the weights depend on the old generation number.
int CountingProcessor::proceedGenerationWithReportOutputToStream(BaseIOStream& out)
{
    // 1. The heaviest candidates.
    std::vector<int> candidates;
    for (int i = m_settled; i < m_entry.usedSize(); ++i)
        if (m_entry.getLemma(i))
            candidates.push_back(i);
    std::stable_sort(candidates.begin(), candidates.end(), [this](int a, int b) {
        return m_entry.getCountingLemma(a)->count > m_entry.getCountingLemma(b)->count;
    });
    if (candidates.size() > size_t(m_perGeneration))
        candidates.resize(size_t(m_perGeneration));
    // The words are copied, as dropCandidates removes the lemmas they come from before they are
    // placed again.
    std::vector<Word> chosen;
    for (int index : candidates) {
        const BaseEntryLemma* lemma = m_entry.getLemma(index);
        Word word;
        word.length = lemma->length();
        std::memcpy(word.bytes, lemma->word(), size_t(word.length));
        chosen.push_back(word);
    }
    // Free base slots are filled before anything is evicted. With base 65536, 65000 settled and
    // 1000 chosen, 536 go into new slots and 464 replace victims.
    size_t newSlots = std::min(chosen.size(), size_t(std::max(0, m_baseSize - m_settled)));
    // 2. The lightest settled lemmas the format lets go.
    std::vector<int> victims;
    for (int i = 0; i < m_settled; ++i) {
        const BaseEntryLemma* lemma = m_entry.getLemma(i);
        // One-byte lemmas are passed over so that any input can still be matched.
        if (lemma && lemma->length() > 1 && !strategy().keepsIndex(i))
            victims.push_back(i);
    }
    std::stable_sort(victims.begin(), victims.end(),
                     [this](int a, int b) { return settledWeight(a, false) < settledWeight(b, false); });
    size_t replacements = std::min(chosen.size() - newSlots, victims.size());

    int next = m_generation + 1;
    // Candidates must leave first: they occupy the slots about to be settled, and placeLemma
    // refuses a word that is still in the tree. The generation then advances before placing, so
    // the new lemmas are stamped with it and start at age 0.
    dropCandidates();
    m_generation = next;
    std::vector<std::pair<int, const Word*>> placed;
    for (size_t k = 0; k < newSlots; ++k)
        placed.push_back({m_settled + int(k), &chosen[k]});
    for (size_t k = 0; k < replacements; ++k)
        placed.push_back({victims[k], &chosen[newSlots + k]});
    for (const auto& p : placed)
        placeLemma(p.first, p.second->bytes, p.second->length);
    m_settled = m_entry.usedSize();
    // 3. Hot slots; the swaps go into the report so that followers end the same.
    std::vector<std::pair<int, int>> swaps = moveHotLemmas();

    // Placements are written with their slots as they were before the hot swaps, so a follower
    // must place first and swap afterwards. A slot fits in 16 bits, as the largest base of 65536
    // ends at 65535.
    bool ok = out.writeU32(uint32_t(next)) && out.writeU32(uint32_t(placed.size()));
    for (const auto& p : placed)
        ok = ok && out.writeU16(uint16_t(p.first)) && out.writeU8(uint8_t(p.second->length)) &&
             out.write(p.second->bytes, size_t(p.second->length));
    ok = ok && out.writeU32(uint32_t(swaps.size()));
    for (const auto& s : swaps)
        ok = ok && out.writeU16(uint16_t(s.first)) && out.writeU16(uint16_t(s.second));
    return ok ? RESULT_OK : RESULT_IO_FAILED;
}

// Replays a generation report on a follower holding the same settled lemmas. Only the directly
// following generation is accepted, and the whole report is read before anything changes, so a
// short one leaves the state as it was.
int CountingProcessor::proceedFromGenerationReportFromStream(BaseIOStream& in)
{
    uint32_t generation = 0, count = 0, swapCount = 0;
    if (!in.readU32(generation))
        return RESULT_SHORT;
    if (generation != uint32_t(m_generation + 1))
        return RESULT_GENERATION;
    if (!in.readU32(count))
        return RESULT_SHORT;
    std::vector<std::pair<int, Word>> lemmas;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t slot = 0;
        uint8_t length = 0;
        Word word;
        if (!in.readU16(slot) || !in.readU8(length) || length == 0 || length > MAX_LEMMA_LENGTH ||
            !in.read(word.bytes, length))
            return RESULT_SHORT;
        if (slot >= m_baseSize)
            return RESULT_BAD_COUNT;
        word.length = length;
        lemmas.push_back({slot, word});
    }
    std::vector<std::pair<int, int>> swaps;
    if (!in.readU32(swapCount))
        return RESULT_SHORT;
    for (uint32_t i = 0; i < swapCount; ++i) {
        uint16_t a = 0, b = 0;
        if (!in.readU16(a) || !in.readU16(b))
            return RESULT_SHORT;
        swaps.push_back({a, b});
    }
    // Same order as on the sending side: drop candidates, advance the generation, place, settle,
    // swap.
    dropCandidates();
    m_generation = int(generation);
    int result = RESULT_OK;
    // A refused placement does not stop the others; it is remembered and reported at the end.
    for (const auto& lemma : lemmas)
        if (!placeLemma(lemma.first, lemma.second.bytes, lemma.second.length))
            result = RESULT_ADD_FAILED;
    m_settled = m_entry.usedSize();
    for (const auto& s : swaps)
        swapLemma(s.first, s.second);
    return result;
}

bool CountingProcessor::setEnvolingLemmaCountPerGeneration(int count)
{
    // The limit can only be lowered from the default or restored to it: a base of 65536 allows up
    // to 6554. With 0, evolve returns without reading data while no candidates are held.
    if (count < 0 || count > m_room || count > m_baseSize / 10 + 1)
        return false;
    m_perGeneration = count;
    return true;
}

void CountingProcessor::resetAllCount()
{
    for (int i = 0; i < m_entry.usedSize(); ++i)
        if (CountingEntryLemma* lemma = m_entry.getCountingLemma(i)) {
            lemma->count = 0;
            // Age restarts together with the count; with the old generation kept, new uses would
            // be divided by generations whose counts are gone.
            lemma->m_generation = m_generation;
        }
}

} // namespace Halvery

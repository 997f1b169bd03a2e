// The parameter set: finding, replacing and erasing parameters, decoding them from
// bytes, and merging two sets.
#include "framework/util/BinaryParamSet.h"

#include "framework/log/Log.h"

namespace Proto {

const BinaryParam* BinaryParamSet::findParam(uint16_t id) const
{
    // The set compares ids only, so a probe without values is enough to find the entry.
    BinaryParam key;
    key.id = id;
    auto it = find(key);
    return it == end() ? nullptr : &*it;
}

BinaryParam* BinaryParamSet::findParam(uint16_t id)
{
    // The id is the ordering key and is never changed through this pointer.
    return const_cast<BinaryParam*>(static_cast<const BinaryParamSet*>(this)->findParam(id));
}

void BinaryParamSet::replaceParam(const BinaryParam& param)
{
    // Changing the values in place keeps the element where it is, because they play no part in the
    // ordering. A plain insert would leave an existing entry as it was.
    if (BinaryParam* existing = findParam(param.id))
        existing->values = param.values;
    else
        insert(param);
}

bool BinaryParamSet::eraseParam(uint16_t id)
{
    BinaryParam key;
    key.id = id;
    // Ids are unique, so the count is 0 or 1, and false means that there was nothing to erase.
    return erase(key) > 0;
}

} // namespace Proto

namespace Tarvik {

BufferStream& operator<<(BufferStream& s, const Proto::BinaryParam& param)
{
    return s << param.id << param.values;
}

BufferStream& operator>>(BufferStream& s, Proto::BinaryParam& param)
{
    return s >> param.id >> param.values;
}

BufferStream& operator<<(BufferStream& s, const Proto::BinaryParamSet& set)
{
    // The count goes first because the reader relies on it to know where the set ends.
    s << static_cast<uint32_t>(set.size());
    for (const Proto::BinaryParam& param : set)
        s << param;
    return s;
}

BufferStream& operator>>(BufferStream& s, Proto::BinaryParamSet& set)
{
    uint32_t count = 0;
    s >> count;
    Proto::BinaryParamSet read;
    // Each parameter takes at least 3 bytes, so a huge count fails on data.
    for (uint32_t i = 0; i < count; ++i) {
        Proto::BinaryParam param;
        s >> param;
        // A set insert would silently drop the second entry with the same id, so repeats are
        // refused here: ids 5, 7, 5 throw at the third.
        if (read.findParam(param.id))
            throw OutOfBoundException("BinaryParamSet stream duplicate key %d !", static_cast<int>(param.id));
        // The end hint makes inserting cheap for ascending ids, the order in which sets are
        // written. Ids in another order are still accepted and land in their right place.
        read.insert(read.end(), std::move(param));
    }
    set.swap(read);
    return s;
}

TinyBinary& operator<<(TinyBinary& target, const Proto::BinaryParamSet& set)
{
    // The whole encoded set has to fit in this stack buffer before it is stored in the target.
    char scratch[TINY_BINARY_SCRATCH];
    BufferStream s(scratch, scratch + sizeof(scratch));
    s << set;
    TinyBinaryImpl::store(target, s, scratch);
    return target;
}

const TinyBinary& operator>>(const TinyBinary& source, Proto::BinaryParamSet& set)
{
    BufferStream s;
    s.resetForReadOnly(source.getData(), source.getData() + source.getSize());
    Proto::BinaryParamSet read;
    s >> read;
    // Has to come before the swap, so that leftover bytes fail the read while the target is still
    // unchanged.
    TinyBinaryImpl::checkConsumed(s, source, __PRETTY_FUNCTION__);
    set.swap(read);
    return source;
}

} // namespace Tarvik

namespace Wrap {

namespace {

using Proto::BinaryParam;
using Proto::BinaryParamSet;
using Tarvik::TinyBinary;

// Decodes one value; logs and answers false on failure.
template <typename T>
bool decode(const TinyBinary& value, T& out, const char* format, size_t index)
{
    try {
        value >> out;
        return true;
    } catch (const Tarvik::OutOfBoundException& e) {
        // The format must take the index as %d and then the exception text as %s.
        Tarvik::Log::instance().logerror_f(format, static_cast<int>(index), e.what());
        return false;
    }
}

// Appends the source values from position `from` on. With 2 values in the target, 5 in the source
// and from = 2, source values 2, 3 and 4 are added; from = 0 adds the full list.
void appendRest(BinaryParam& target, const BinaryParam& source, size_t from)
{
    for (size_t i = from; i < source.values.size(); ++i)
        target.values.push_back(source.values[i]);
}

// Pairs the values by position, each one being a whole encoded set. A false return can come after
// earlier positions were already merged, so the target may then be partly changed.
bool mergeSets(BinaryParam& target, const BinaryParam& source, BinaryParamRuleFunction rule)
{
    size_t shared = std::min(target.values.size(), source.values.size());
    for (size_t i = 0; i < shared; ++i) {
        BinaryParamSet into, from;
        if (!decode(target.values[i], into, "Combine BinaryParamSet For index %d, Target: %s", i))
            return false;
        if (!decode(source.values[i], from, "Combine BinaryParamSet For index %d, Source: %s", i))
            return false;
        for (const BinaryParam& p : from) {
            // An id new to the target is inserted without asking the rule; a shared id is combined
            // under its own rule, which may merge one level deeper. Merging {2, 3} into {1, 2}
            // keeps 1, combines 2 and adds 3.
            BinaryParam* mine = into.findParam(p.id);
            if (!mine)
                into.insert(p);
            else if (!combineBinaryParams(*mine, p, rule))
                return false;
        }
        // Encoded aside, so the old value at this position survives if the merged set cannot be
        // stored.
        TinyBinary merged;
        try {
            merged << into;
        } catch (const Tarvik::OutOfBoundException& e) {
            Tarvik::Log::instance().logerror_f("Combine BinaryParamSet For index %d, Target: %s", static_cast<int>(i),
                                               e.what());
            return false;
        }
        target.values[i] = merged;
    }
    appendRest(target, source, shared);
    return true;
}

// Adds position by position and takes over the source's surplus: [10, 5] and [1, 2, 7] give [11,
// 7, 7]. As in mergeSets, a failure leaves the earlier positions changed.
bool sumIntegers(BinaryParam& target, const BinaryParam& source)
{
    size_t shared = std::min(target.values.size(), source.values.size());
    for (size_t i = 0; i < shared; ++i) {
        int32_t a = 0, b = 0;
        if (!decode(target.values[i], a, "Sum Integer For index %d, Target: %s", i))
            return false;
        if (!decode(source.values[i], b, "Sum Integer For index %d, Source: %s", i))
            return false;
        // The addition is done unsigned because signed overflow is undefined in C++. The sum wraps
        // instead: 2147483647 + 1 gives -2147483648.
        int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
        TinyBinary v;
        v << sum;
        target.values[i] = v;
    }
    appendRest(target, source, shared);
    return true;
}

} // namespace

bool combineBinaryParams(BinaryParam& target, const BinaryParam& source, BinaryParamRuleFunction rule)
{
    // A null rule function is refused as well, before the target is touched.
    if (target.id != source.id || !rule)
        return false;
    switch (rule(target.id)) {
    // Keeping counts as success, and the source values are not even decoded.
    case BINARY_PARAM_KEEP:
        return true;
    case BINARY_PARAM_REPLACE:
        target.values = source.values;
        return true;
    case BINARY_PARAM_MERGE_SETS:
        return mergeSets(target, source, rule);
    case BINARY_PARAM_APPEND:
        appendRest(target, source, 0);
        return true;
    case BINARY_PARAM_SUM:
        return sumIntegers(target, source);
    // A rule number outside the enum fails with the target unchanged; inside mergeSets this stops
    // the whole merge.
    default:
        return false;
    }
}

} // namespace Wrap

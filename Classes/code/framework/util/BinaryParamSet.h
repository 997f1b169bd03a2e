#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "framework/stream/TinyBinary.h"

namespace Proto {

// One parameter: an id and its serialised values.
struct BinaryParam {
    uint16_t id = 0;
    std::vector<Tarvik::TinyBinary> values;
};

struct BinaryParamCompareID {
    bool operator()(const BinaryParam& a, const BinaryParam& b) const { return a.id < b.id; }
};

// Parameters unique by id, ascending. Wire form: u32 count, then per
// parameter u16 id, u8 value count and each value as u16 length + bytes.
class BinaryParamSet : public std::set<BinaryParam, BinaryParamCompareID> {
public:
    const BinaryParam* findParam(uint16_t id) const;
    BinaryParam* findParam(uint16_t id);
    // Inserts a copy; an id already present gets the given values.
    void replaceParam(const BinaryParam& param);
    bool eraseParam(uint16_t id);
};

} // namespace Proto

namespace Tarvik {

BufferStream& operator<<(BufferStream& s, const Proto::BinaryParam& param);
BufferStream& operator>>(BufferStream& s, Proto::BinaryParam& param);
BufferStream& operator<<(BufferStream& s, const Proto::BinaryParamSet& set);
// Builds the set aside; the target changes only when reading succeeded.
BufferStream& operator>>(BufferStream& s, Proto::BinaryParamSet& set);

// A set as one tiny binary. Reading must consume all its bytes; a failed
// read leaves the target unchanged.
TinyBinary& operator<<(TinyBinary& target, const Proto::BinaryParamSet& set);
const TinyBinary& operator>>(const TinyBinary& source, Proto::BinaryParamSet& set);

} // namespace Tarvik

namespace Wrap {

// Combine rules by number.
enum BinaryParamRule : uint8_t {
    BINARY_PARAM_KEEP = 0,
    BINARY_PARAM_REPLACE = 1,
    BINARY_PARAM_MERGE_SETS = 2,
    BINARY_PARAM_APPEND = 3,
    BINARY_PARAM_SUM = 4,
};

typedef uint8_t (*BinaryParamRuleFunction)(uint16_t id);

// Merges source into target under the rule of their id; false when the ids
// differ, the rule is unknown, or a value does not decode.
bool combineBinaryParams(Proto::BinaryParam& target, const Proto::BinaryParam& source, BinaryParamRuleFunction rule);

} // namespace Wrap

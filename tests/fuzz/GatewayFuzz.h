#pragma once
// The gateway side of the fuzz targets: fixed test keys, frames encoded as the
// gateway encodes them, and one client session fed with received bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmfuzz {

typedef std::vector<uint8_t> Bytes;

// Messages encoded in order with the gateway's sender over the fixed keys, from
// the start of the key streams (as a new connection begins).
Bytes encodeGatewayFrames(const std::vector<std::pair<uint16_t, Bytes>>& messages);

// Hands the bytes to a client gateway session over the fixed keys, as received
// on its socket, with every game module in place; runs its frame work until the
// peer's end is reached.
void runGatewaySession(const uint8_t* data, size_t size);

} // namespace kelmfuzz

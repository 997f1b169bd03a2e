#pragma once
// Sample traffic for learning dictionaries: every reply of the gateway simulator's
// login-road scenario (id and payload, as the transforms see them) and some texts.
#include <cstdint>
#include <string>
#include <vector>

namespace dictionarytest {

typedef std::vector<uint8_t> Bytes;

std::vector<Bytes> corpusMessages();

} // namespace dictionarytest

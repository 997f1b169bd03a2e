#pragma once
// A few config tables in the scratch folder, so that handlers whose work depends
// on a record (production rules, say) run their arithmetic on fuzzed answers.
namespace kelmfuzz {

// Writes and loads them once per process.
void gatewayTables();

} // namespace kelmfuzz

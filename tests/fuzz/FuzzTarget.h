#pragma once
// One fuzz target per file. Built alone with libFuzzer, a target is the binary's
// LLVMFuzzerTestOneInput; in the test build every target registers under its name
// so one replay driver runs each corpus as a regression test.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelmfuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);

bool registerTarget(const char* name, TargetFn fn);
TargetFn findTarget(const std::string& name);

// A folder of this process's own under /tmp, made on first use and removed at exit.
const std::string& scratchDir();
void writeFile(const std::string& path, const uint8_t* data, size_t size);
// Removes everything below path (symbolic links themselves, never what they point at).
void removeTree(const std::string& path);
// Framework log into the scratch folder with the console echo off.
void quietLog();

} // namespace kelmfuzz

#ifdef KELM_FUZZ_SINGLE
#define KELM_FUZZ_TARGET(name, data, size) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
#define KELM_FUZZ_TARGET(name, data, size)                                                                    \
    static int fuzz_target_##name(const uint8_t*, size_t);                                                    \
    static const bool fuzz_registered_##name = kelmfuzz::registerTarget(#name, &fuzz_target_##name);          \
    static int fuzz_target_##name(const uint8_t* data, size_t size)
#endif

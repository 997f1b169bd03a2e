// Writing a whole buffer to a file descriptor.
#pragma once

#include <cstddef>
#include <string>

namespace Tarvik {

// Writes every byte, going on after interrupted or partial writes. False on
// an error (errno tells it) or when the descriptor takes no byte.
bool writeAll(int fd, const void* data, size_t size);

inline bool writeAll(int fd, const std::string& bytes) { return writeAll(fd, bytes.data(), bytes.size()); }

}  // namespace Tarvik

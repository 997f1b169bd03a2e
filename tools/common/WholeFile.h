#pragma once
// Writing a file whole, for the tools that write tables and key files: the
// bytes never show under the final name until all of them are on disk.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tools {

enum class ExistingFile { Keep, Replace };

// Writes `size` bytes as the file `path` with the given mode. They go to a
// temporary beside it, ".NAME.tmp-XXXXXX" (a name no table or key lookup
// takes), are synced, and are then moved into place: with Keep an existing
// file (or link) stays and the answer is EEXIST; with Replace it is replaced
// in one step. The temporary is removed on every failure, and when SIGINT,
// SIGTERM or SIGHUP stops the tool meanwhile (the tool then dies of that
// signal). A file size limit is a write error (EFBIG) rather than SIGXFSZ.
// Gives 0, or the errno of the step that failed.
int writeWholeFile(const std::string& path, const void* data, size_t size, mode_t mode, ExistingFile existing);

// The mode a new file of the user's gets: 0666 less the umask.
mode_t userFileMode();

// The temporary's name pattern for `path` (the X's filled in by mkstemp).
std::string temporaryPattern(const std::string& path);

} // namespace tools

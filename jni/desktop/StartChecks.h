#pragma once
// The checks a desktop start makes before anything runs, so that a fatal
// start-up error reaches the host at once, with its cause, instead of showing
// later as a stalled road. They apply nothing: the folders a check had to make
// are listed, so that a start refused later can take them back.
#include <string>
#include <vector>

namespace desktop {

// The path made absolute against the working directory (an absolute one as it
// is). False with the cause when the working directory cannot be read.
bool absolutePath(const std::string& path, std::string& out, std::string& error);

// A folder the run writes into: made when missing (with its parents, each one
// made appended to `made`); false with the cause when it is not a folder or
// cannot be written. The causes name the folder as `shown` (as the host gave it).
bool checkWritableFolder(const std::string& path, const std::string& shown, const char* what,
                         std::string& error, std::vector<std::string>& made);
// Removes the folders a check made, the deepest first (each only while empty).
void removeMadeFolders(const std::vector<std::string>& made);

// The application package: a non-empty zip holding the configuration table.
// The causes name it as `shown`.
bool checkPackage(const std::string& path, const std::string& shown, std::string& error);

// The gateway key file at `path`: present, a regular file, whole.
bool checkGatewayKeys(const std::string& path, std::string& error);

}  // namespace desktop

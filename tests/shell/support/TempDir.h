#pragma once
// A fresh folder under the system temp folder, deleted with its contents at
// the end of the test; plus small file helpers.
#include <string>

namespace testfs {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Ends in "/".
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

bool writeFile(const std::string& path, const std::string& data);
// The file's bytes; "<missing>" when it cannot be read.
std::string readFile(const std::string& path);
bool exists(const std::string& path);
bool isDir(const std::string& path);
// Recursive delete of a test folder (never follows links).
void removeTree(const std::string& path);
// Number of regular files below path.
int countFiles(const std::string& path);

}  // namespace testfs

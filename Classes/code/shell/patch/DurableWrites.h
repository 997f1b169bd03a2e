#pragma once
// The files an unpack has written, made durable together once the last one is
// written. An fsync right after each file commits the file system's journal
// once per file: seconds for a patch of thousands of small files.
#include <set>
#include <string>
#include <vector>

class DurableWrites {
public:
    // folder: the unpack's target, ending in "/". Its own entry in its parent
    // is not made durable here: whoever made the folder syncs that.
    explicit DurableWrites(std::string folder) : m_folder(std::move(folder)) {}

    // A file written below the folder; path relative to it.
    void addFile(const std::string& path) { m_files.push_back(path); }
    // A folder written into below the folder (relative, ending in "/"): every
    // level of it is synced, since each may hold a new entry.
    void addFolder(const std::string& path);

    // True once every file added, every level of every folder added and the
    // folder itself are on the disk. A file that is no longer there as a
    // regular file fails it: what was written cannot be made durable.
    bool sync() const;

private:
    bool syncEntries() const;
    bool syncFiles() const;

    std::string m_folder;
    std::vector<std::string> m_files;
    std::set<std::string> m_levels;
};

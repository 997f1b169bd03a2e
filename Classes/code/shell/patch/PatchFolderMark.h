#pragma once
// The mark that a patch folder is being changed. It is written and synced
// before the first entry of a version is written into the release's patch
// folder, and removed only once the run's last version is whole and
// recorded. A start that finds it knows the folder may be part old, part new.
#include <string>

class PatchFolderMark {
public:
    struct State {
        bool present = false;
        std::string release;  // the release whose patch folder was being written
        std::string version;  // the version being written; empty when the mark is unreadable
    };

    // The mark lives beside the patch folders, in the storage folder (ending in "/").
    explicit PatchFolderMark(std::string storageFolder) : m_storageFolder(std::move(storageFolder)) {}

    std::string path() const { return m_storageFolder + kFileName; }
    State read() const;
    // Durable once it returns true: the file and its folder entry are synced.
    bool write(const std::string& release, const std::string& version) const;
    // Removes the mark (durably); true when none is left.
    bool clear() const;

    static constexpr const char* kFileName = "patch-folder-changing";

private:
    std::string m_storageFolder;
};

// Syncs the folder that holds path, so a rename or unlink in it survives a
// power loss.
bool syncParentFolder(const std::string& path);

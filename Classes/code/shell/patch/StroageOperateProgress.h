#pragma once
// Zip unpacking and the storage helpers shared by the installer and the patch
// downloader.
#include <string>

class UncompressProgressCallback;

class StroageOperateProgress {
public:
    // Results of uncompress.
    enum Result {
        UNCOMPRESS_OK = 0,
        UNCOMPRESS_STOPPED = 1,         // a callback answered false
        UNCOMPRESS_FOLDER_FAILED = 2,   // a folder could not be made
        UNCOMPRESS_OPEN_FAILED = 3,     // the archive does not open
        UNCOMPRESS_DIRECTORY_FAILED = 4,// its directory cannot be read
        UNCOMPRESS_HEADER_FAILED = 5,   // an entry header is unreadable or its name unusable
        UNCOMPRESS_NEXT_FAILED = 6,     // the next entry cannot be reached
        UNCOMPRESS_ENTRY_FAILED = 7,    // an entry cannot be opened or read (a method other than stored or
                                        // deflate, encrypted), or its size or CRC differs from its header
        UNCOMPRESS_WRITE_FAILED = 8,    // a file cannot be created or written
    };

    static constexpr size_t kMaxEntryName = 512;
    static constexpr size_t kChunkSize = 8192;

    // Unpacks the entries under the callback's filter (prefix removed) into
    // dest. Entry names that are absolute, hold a ".." part, exceed the name
    // limit or are symbolic links are refused (result 5); nothing is ever
    // written outside dest. Every entry under the filter is checked before the
    // first file is written, so a refused name or method leaves nothing behind.
    // With syncWritten, every written file and folder is made durable, in one
    // pass after the last file is written, before the result is 0, so what is
    // recorded afterwards survives a power loss.
    static int uncompress(const std::string& archivePath, const std::string& dest,
                          UncompressProgressCallback* callback, bool syncWritten = false);

    // One folder (mode 0755 under the umask); true when it exists already as
    // a real folder (a symbolic link does not count).
    static bool createDirectory(const std::string& path);
    // Creates base + each level of the folder part of path, stopping at the
    // first failure.
    static bool createDirectoriesForFile(const std::string& base, const std::string& path);
    // The text up to and including the last "/", and the file name after it.
    static std::string splitPathDirectory(const std::string& path, std::string& fileName);
    // Deletes path and everything below it without following symbolic links.
    // Acts only when path lies strictly below root and no level between them
    // is a symbolic link; a path that does not exist counts as removed.
    static bool removeDirectory(const std::string& path, const std::string& root);

    // An entry name that stays inside its target folder.
    static bool isSafeEntryName(const std::string& name);
};

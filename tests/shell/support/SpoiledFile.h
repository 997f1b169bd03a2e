#pragma once
// Spoils one file of an unpack right after it has been written whole, before
// the unpack ends: removed, or replaced by a fifo. A durability pass that runs
// after the last write finds it; a file synced on its own before the next
// one is opened does not.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "shell/patch/UncompressProgressCallback.h"

namespace shelltest {

class SpoiledFile : public UnpackedFileListener {
public:
    enum class How { Removed, Fifo };

    // folder: where the unpack writes (ending in "/"); fileName: the entry's file name.
    SpoiledFile(std::string folder, std::string fileName, How how = How::Removed)
        : m_folder(std::move(folder)), m_fileName(std::move(fileName)), m_how(how),
          m_next(UncompressProgressCallback::unpackedFileListener())
    {
        UncompressProgressCallback::setUnpackedFileListener(this);
    }
    ~SpoiledFile() override { UncompressProgressCallback::setUnpackedFileListener(m_next); }
    SpoiledFile(const SpoiledFile&) = delete;
    SpoiledFile& operator=(const SpoiledFile&) = delete;

    void onFileUnpacked(const UncompressProgressCallback& from, const std::string& fileName) override
    {
        if (m_next) m_next->onFileUnpacked(from, fileName);
        if (fileName != m_fileName) return;
        const std::string path = m_folder + fileName;
        m_done = ::unlink(path.c_str()) == 0 && (m_how == How::Removed || ::mkfifo(path.c_str(), 0644) == 0);
    }
    // True once the file was spoiled.
    bool done() const { return m_done; }

private:
    std::string m_folder, m_fileName;
    How m_how;
    UnpackedFileListener* m_next;
    bool m_done = false;
};

}  // namespace shelltest

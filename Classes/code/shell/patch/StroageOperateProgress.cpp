// Zip unpacking with entry name and type checks, and the folder and file helpers the
// installer and the patch downloader share.
#include "shell/patch/StroageOperateProgress.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "framework/util/WriteAll.h"
#include "shell/patch/DurableWrites.h"
#include "shell/patch/UncompressProgressCallback.h"

namespace {

// Unix "made by" host and the file-type bits kept in the high half of the
// external attributes.
constexpr unsigned kUnixHost = 3;
// Only stored and deflated entries can be read; bit 0 of the flags marks an
// encrypted entry, which would come out as cipher text.
constexpr unsigned long kMethodStored = 0, kMethodDeflated = Z_DEFLATED;
constexpr unsigned long kFlagEncrypted = 1;

bool isSymlinkEntry(const unz_file_info64& info) {
    if ((info.version >> 8) != kUnixHost) return false;
    unsigned long mode = (info.external_fa >> 16) & 0xFFFF;
    return (mode & S_IFMT) == S_IFLNK;
}

struct ZipCloser {
    unzFile zf;
    ~ZipCloser() { if (zf) unzClose(zf); }
};

struct FdCloser {
    int fd;
    ~FdCloser() { if (fd >= 0) ::close(fd); }
};

std::string stripTrailingSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

int removeEntry(const char* path, const struct stat*, int flag, struct FTW*) {
    int rc = (flag == FTW_DP) ? ::rmdir(path) : ::unlink(path);
    return rc == 0 ? 0 : -1;
}

std::vector<std::string> splitParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Copies the current (already opened) entry into fd through buf, reporting
// the ratio. The bytes written must match the entry's header: the library
// checks the CRC at unzCloseCurrentFile only once the declared size has been
// read, so an entry whose data ends early would otherwise pass.
int copyEntry(unzFile zf, int fd, const unz_file_info64& info, std::vector<char>& buf,
              UncompressProgressCallback* cb) {
    uint64_t written = 0;
    const double denom = static_cast<double>(info.uncompressed_size) + 1.0;
    for (;;) {
        int n = unzReadCurrentFile(zf, buf.data(), static_cast<unsigned>(buf.size()));
        if (n < 0) return StroageOperateProgress::UNCOMPRESS_ENTRY_FAILED;
        if (n == 0) break;
        if (!Tarvik::writeAll(fd, buf.data(), static_cast<size_t>(n)))
            return StroageOperateProgress::UNCOMPRESS_WRITE_FAILED;
        written += static_cast<uint64_t>(n);
        if (!cb->onCurrentUncompressProgressRatio((static_cast<double>(written) + 1.0) / denom))
            return StroageOperateProgress::UNCOMPRESS_STOPPED;
    }
    if (written != info.uncompressed_size) return StroageOperateProgress::UNCOMPRESS_ENTRY_FAILED;
    if (!cb->onCurrentUncompressProgressRatio((static_cast<double>(written) + 1.0) / denom))
        return StroageOperateProgress::UNCOMPRESS_STOPPED;
    return StroageOperateProgress::UNCOMPRESS_OK;
}

// Writes one file entry to target; the entry is opened and closed here so a
// CRC mismatch found at close (all bytes read: the library compares their CRC
// with the header's) is reported as an entry failure.
int spreadEntry(unzFile zf, const std::string& target, const unz_file_info64& info, std::vector<char>& buf,
                UncompressProgressCallback* cb) {
    if (unzOpenCurrentFile(zf) != UNZ_OK) return StroageOperateProgress::UNCOMPRESS_ENTRY_FAILED;
    int result = StroageOperateProgress::UNCOMPRESS_OK;
    {
        FdCloser out{::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                            0644)};
        if (out.fd < 0) {
            result = StroageOperateProgress::UNCOMPRESS_WRITE_FAILED;
        } else if (!cb->onCurrentUncompressProgressRatio(0.0)) {
            result = StroageOperateProgress::UNCOMPRESS_STOPPED;
        } else {
            result = copyEntry(zf, out.fd, info, buf, cb);
        }
        if (out.fd >= 0) {
            int fd = out.fd;
            out.fd = -1;
            if (::close(fd) != 0 && result == StroageOperateProgress::UNCOMPRESS_OK)
                result = StroageOperateProgress::UNCOMPRESS_WRITE_FAILED;
        }
    }
    int closed = unzCloseCurrentFile(zf);
    if (result == StroageOperateProgress::UNCOMPRESS_OK && closed != UNZ_OK)
        result = StroageOperateProgress::UNCOMPRESS_ENTRY_FAILED;
    return result;
}

}  // namespace

bool StroageOperateProgress::isSafeEntryName(const std::string& name) {
    if (!name.empty() && name[0] == '/') return false;
    for (const std::string& part : splitParts(name))
        if (part == "..") return false;
    return true;
}

namespace {

// The current entry's header and name. Result 5 for an unreadable header, or
// a name that would arrive cut short or with a NUL inside (either would land
// on the wrong path).
int readEntryHeader(unzFile zf, unz_file_info64& info, std::string& name) {
    char nameBuf[StroageOperateProgress::kMaxEntryName + 1] = {0};
    if (unzGetCurrentFileInfo64(zf, &info, nameBuf, sizeof nameBuf, nullptr, 0, nullptr, 0) != UNZ_OK)
        return StroageOperateProgress::UNCOMPRESS_HEADER_FAILED;
    if (info.size_filename > StroageOperateProgress::kMaxEntryName || std::strlen(nameBuf) != info.size_filename)
        return StroageOperateProgress::UNCOMPRESS_HEADER_FAILED;
    name.assign(nameBuf, info.size_filename);
    return StroageOperateProgress::UNCOMPRESS_OK;
}

// Whether an entry under the filter may be written: a name that stays inside
// the target and is no link (else 5), stored or deflated and not encrypted
// (else 7: it cannot be read as plain bytes).
int checkEntry(const unz_file_info64& info, const std::string& name, const std::string& rest) {
    if (!StroageOperateProgress::isSafeEntryName(name) || !StroageOperateProgress::isSafeEntryName(rest) ||
        isSymlinkEntry(info))
        return StroageOperateProgress::UNCOMPRESS_HEADER_FAILED;
    if ((info.compression_method != kMethodStored && info.compression_method != kMethodDeflated) ||
        (info.flag & kFlagEncrypted) != 0)
        return StroageOperateProgress::UNCOMPRESS_ENTRY_FAILED;
    return StroageOperateProgress::UNCOMPRESS_OK;
}

bool underFilter(const std::string& name, const std::string& filter) {
    return name.compare(0, filter.size(), filter) == 0;
}

// Checks every entry under the filter before anything is written, so a
// package that cannot be unpacked whole leaves no file behind.
int checkArchive(unzFile zf, const std::string& filter) {
    int step = unzGoToFirstFile(zf);
    while (step != UNZ_END_OF_LIST_OF_FILE) {
        if (step != UNZ_OK) return StroageOperateProgress::UNCOMPRESS_NEXT_FAILED;
        unz_file_info64 info;
        std::string name;
        int r = readEntryHeader(zf, info, name);
        if (r == StroageOperateProgress::UNCOMPRESS_OK && underFilter(name, filter))
            r = checkEntry(info, name, name.substr(filter.size()));
        if (r != StroageOperateProgress::UNCOMPRESS_OK) return r;
        step = unzGoToNextFile(zf);
    }
    return StroageOperateProgress::UNCOMPRESS_OK;
}

}  // namespace

int StroageOperateProgress::uncompress(const std::string& archivePath, const std::string& destIn,
                                       UncompressProgressCallback* callback, bool syncWritten) {
    UncompressProgressCallback fallback;
    UncompressProgressCallback* cb = callback ? callback : &fallback;
    std::string dest = destIn;
    if (!dest.empty() && dest.back() != '/') dest += '/';

    if (!cb->onUncompressProgressPhaseBeginAnalyse(archivePath)) return UNCOMPRESS_STOPPED;
    ZipCloser zip{unzOpen64(archivePath.c_str())};
    if (!zip.zf) return UNCOMPRESS_OPEN_FAILED;
    if (!cb->onCurrentUncompressProgressRatio(1.0)) return UNCOMPRESS_STOPPED;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip.zf, &global) != UNZ_OK) return UNCOMPRESS_DIRECTORY_FAILED;
    const uint32_t count = static_cast<uint32_t>(global.number_entry);
    // Each archive counts its own files: a run of several packages would
    // otherwise show the second one as more than whole.
    cb->m_filesWritten = 0;
    cb->m_filesTotal = count;
    if (!cb->onUncompressProgressPhaseFinishAnalyse(count, 0, 0)) return UNCOMPRESS_STOPPED;
    if (!createDirectory(dest)) return UNCOMPRESS_FOLDER_FAILED;

    std::string filter = cb->getUncompressPathFilter();
    if (!filter.empty() && filter.back() != '/') filter += '/';
    const int checked = checkArchive(zip.zf, filter);
    if (checked != UNCOMPRESS_OK) return checked;

    std::set<std::string> madeFolders;
    DurableWrites written(dest);
    std::vector<char> chunk(kChunkSize);
    int step = unzGoToFirstFile(zip.zf);
    while (step != UNZ_END_OF_LIST_OF_FILE) {
        if (step != UNZ_OK) return UNCOMPRESS_NEXT_FAILED;
        unz_file_info64 info;
        std::string name;
        int r = readEntryHeader(zip.zf, info, name);
        if (r != UNCOMPRESS_OK) return r;
        if (underFilter(name, filter)) {
            const std::string rest = name.substr(filter.size());
            r = checkEntry(info, name, rest);
            if (r != UNCOMPRESS_OK) return r;
            std::string fileName;
            const std::string folder = splitPathDirectory(rest, fileName);
            if (!folder.empty() && madeFolders.insert(folder).second &&
                !createDirectoriesForFile(dest, folder))
                return UNCOMPRESS_FOLDER_FAILED;
            if (!fileName.empty()) {
                if (!cb->onUncompressProgressPhaseSpreadFile(
                        fileName, static_cast<uint32_t>(info.compressed_size),
                        static_cast<uint32_t>(info.uncompressed_size)))
                    return UNCOMPRESS_STOPPED;
                r = spreadEntry(zip.zf, dest + rest, info, chunk, cb);
                if (r != UNCOMPRESS_OK) return r;
                if (syncWritten) written.addFile(rest);
                if (UnpackedFileListener* listener = UncompressProgressCallback::unpackedFileListener())
                    listener->onFileUnpacked(*cb, fileName);
            }
        }
        step = unzGoToNextFile(zip.zf);
    }
    if (syncWritten) {
        // Durable in one pass once everything is written.
        for (const std::string& folder : madeFolders) written.addFolder(folder);
        if (!written.sync()) return UNCOMPRESS_WRITE_FAILED;
    }
    return UNCOMPRESS_OK;
}

bool StroageOperateProgress::createDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat st;
    return ::lstat(stripTrailingSlashes(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool StroageOperateProgress::createDirectoriesForFile(const std::string& base,
                                                      const std::string& path) {
    std::string folder = path;
    if (folder.empty() || folder.back() != '/') {
        std::string ignored;
        folder = splitPathDirectory(path, ignored);
    }
    std::string current = base;
    for (const std::string& part : splitParts(folder)) {
        current += part;
        current += '/';
        if (!createDirectory(current)) return false;
    }
    return true;
}

std::string StroageOperateProgress::splitPathDirectory(const std::string& path,
                                                       std::string& fileName) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        fileName = path;
        return std::string();
    }
    fileName = path.substr(slash + 1);
    return path.substr(0, slash + 1);
}

bool StroageOperateProgress::removeDirectory(const std::string& pathIn, const std::string& rootIn) {
    const std::string path = stripTrailingSlashes(pathIn);
    const std::string root = stripTrailingSlashes(rootIn);
    if (root.empty() || path.size() <= root.size() + 1) return false;
    if (path.compare(0, root.size(), root) != 0 || path[root.size()] != '/') return false;
    const std::string below = path.substr(root.size() + 1);
    if (!isSafeEntryName(below)) return false;
    for (const std::string& part : splitParts(below))
        if (part == ".") return false;
    // Every level from the root down must be a real folder, so the walk
    // cannot be led elsewhere; the last level may be a link (it is unlinked).
    std::string current = root;
    const std::vector<std::string> parts = splitParts(below);
    for (size_t i = 0; i < parts.size(); ++i) {
        current += '/';
        current += parts[i];
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0) return errno == ENOENT;
        if (i + 1 < parts.size() && !S_ISDIR(st.st_mode)) return false;
    }
    return ::nftw(path.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS) == 0;
}

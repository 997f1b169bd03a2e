/*
 * Builds archives for the unpacking tests in two ways. write drives minizip directly and can make
 * an entry's headers disagree with its data, while writeWithTool stages real files and runs the
 * zip command on them. noise supplies repeatable content for entries.
 */
#include "support/ZipBuilder.h"

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "support/TempDir.h"

namespace testzip {

bool write(const std::string& path, const std::vector<Entry>& entries, int level) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (const Entry& e : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        unsigned mode = e.symlink ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        // The upper 16 bits of the external attributes hold the Unix mode, which is what marks an
        // entry as a symbolic link.
        info.external_fa = static_cast<uLong>(mode) << 16;
        // "Made by" Unix (3) so the mode bits are read as such.
        const uLong versionMadeBy = (3u << 8) | 20u;
        // In raw mode minizip takes the size and CRC from the caller at close, so false values can
        // be written; the data is then stored, not deflated.
        const bool raw = e.badCrc || e.declaredSize >= 0;
        int rc = zipOpenNewFileInZip4_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                         nullptr, raw ? 0 : Z_DEFLATED, raw ? 0 : level, raw ? 1 : 0,
                                         -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                         versionMadeBy, 0, 0);
        if (rc != ZIP_OK) { ok = false; break; }
        if (!e.data.empty() &&
            zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())) != ZIP_OK) {
            ok = false;
            break;
        }
        if (raw) {
            uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()),
                              static_cast<uInt>(e.data.size()));
            // With 3 bytes of data and declaredSize 1000, the headers say 1000; -1 keeps the true
            // 3.
            const uint64_t size = e.declaredSize >= 0 ? static_cast<uint64_t>(e.declaredSize) : e.data.size();
            rc = zipCloseFileInZipRaw64(zf, size, e.badCrc ? crc ^ 0xFFFFFFFFu : crc);
        } else {
            rc = zipCloseFileInZip(zf);
        }
        if (rc != ZIP_OK) { ok = false; break; }
    }
    // Also reached after a failed entry, so the handle is closed on that path too.
    if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
    return ok;
}

namespace {
std::string quoted(const std::string& s) {
    std::string out = "'";
    // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
}  // namespace

bool writeWithTool(const std::string& path, const std::vector<Entry>& entries,
                   const std::vector<std::string>& options) {
    testfs::TempDir staging;
    std::string names;
    for (const Entry& e : entries) {
        size_t slash = 0;
        // For a/b/c.txt this makes a, then a/b; a folder that already exists is simply left.
        while ((slash = e.name.find('/', slash)) != std::string::npos)
            ::mkdir((staging.path() + e.name.substr(0, slash++)).c_str(), 0755);
        if (!testfs::writeFile(staging.path() + e.name, e.data)) return false;
        names += " " + quoted(e.name);
    }
    // The cd keeps stored names relative to the staging folder, so path must be absolute to land
    // outside it.
    std::string command = "cd " + quoted(staging.path()) + " && zip -q -X";
    for (const std::string& o : options) command += " " + quoted(o);
    command += " " + quoted(path) + names;
    return std::system(command.c_str()) == 0;
}

std::string noise(size_t size, uint32_t seed) {
    std::string out(size, '\0');
    // The + 1 keeps seed 0 from starting at 0, a state the xor shifts below could never leave.
    uint32_t x = seed * 2654435761u + 1u;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<char>('a' + (x % 23));
    }
    return out;
}

}  // namespace testzip

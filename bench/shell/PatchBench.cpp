// Unpacking a large package (plain, and made durable as a patch is) and
// downloading over loopback, each side by side with its bare baseline: a plain
// minizip read-and-write loop (followed by one syncfs for the durable unpack),
// and the curl command line.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/service/Settings.h"
#include "shell/patch/HttpTransfer.h"
#include "shell/patch/StroageOperateProgress.h"
#include "support/SideBySide.h"

namespace {

// Times unpacking and downloading, each against a minimal baseline that leaves the same files
// behind. The package is built once per process on first use and shared by both unpack benchmarks,
// which swap in a new destination folder when reset. The download benchmark and curl fetch from
// one in-process server that lives until the process ends. Temporary folders are removed after
// use, the package's own folder at exit.
constexpr int kFiles = 5000;
constexpr size_t kFileSize = 10 * 1024;  // 5,000 files of 10 KB: about 50 MB

// mkdtemp rewrites the X characters in place, so the template has to be a writable array. Callers
// append names directly and rely on the trailing slash.
std::string makeTempDir() {
    char tmpl[] = "/tmp/kelm-bench-XXXXXX";
    return std::string(::mkdtemp(tmpl)) + "/";
}

// FTW_DP marks a folder whose contents have already been visited, so rmdir finds it empty. A
// nonzero return stops the walk.
int removeOne(const char* p, const struct stat*, int flag, struct FTW*) {
    return flag == FTW_DP ? ::rmdir(p) : ::unlink(p);
}

// FTW_DEPTH gives children before their folder, which removeOne needs. FTW_PHYS keeps the walk
// from following symbolic links out of the tree.
void removeTree(const std::string& p) { ::nftw(p.c_str(), removeOne, 32, FTW_DEPTH | FTW_PHYS); }

// Semi-compressible bytes, so inflating costs what it does for real packages.
std::string content(int i) {
    std::string s(kFileSize, '\0');
    // The seed differs per file, so contents differ yet repeat from run to run. It must not be 0,
    // because the xor and shift steps would then yield 0 for ever.
    uint32_t x = 2463534242u + static_cast<uint32_t>(i);
    for (size_t k = 0; k < s.size(); ++k) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Sixteen letters, 'a' to 'p', carry about 4 bits per byte, so deflate can shrink the data
        // to roughly half.
        s[k] = static_cast<char>('a' + x % 16);
    }
    return s;
}

const std::string& packagePath() {
    static std::string path;
    if (!path.empty()) return path;
    static std::string dir = makeTempDir();
    // The handler captures nothing, so dir has to be static. It is registered after dir is
    // constructed and therefore runs before dir is destroyed.
    std::atexit([] { removeTree(dir); });
    path = dir + "package.zip";
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (int i = 0; i < kFiles; ++i) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        // Fifty folders of 100 files: file 123 becomes res/d23/f123.bin.
        const std::string name = "res/d" + std::to_string(i % 50) + "/f" + std::to_string(i) + ".bin";
        const std::string data = content(i);
        zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
    return path;
}

// The least a minizip unpacker does: walk, make folders, inflate, write.
void bareUnzip(const std::string& zip, const std::string& dest) {
    unzFile zf = unzOpen64(zip.c_str());
    std::vector<char> buf(8192);
    ::mkdir(dest.c_str(), 0755);
    for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
        char name[513];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string path = dest + name;
        // The search starts after dest, so just the entry's own folders are made: res, then
        // res/d23. An mkdir on a folder that already exists fails harmlessly and its result is
        // ignored.
        for (size_t s = path.find('/', dest.size()); s != std::string::npos; s = path.find('/', s + 1))
            ::mkdir(path.substr(0, s).c_str(), 0755);
        unzOpenCurrentFile(zf);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int n;
        // The read returns 0 at the end of the entry and a negative value on error; both end the
        // loop.
        while ((n = unzReadCurrentFile(zf, buf.data(), static_cast<unsigned>(buf.size()))) > 0)
            if (::write(fd, buf.data(), static_cast<size_t>(n)) != n) break;
        ::close(fd);
        unzCloseCurrentFile(zf);
    }
    unzClose(zf);
}

// Goal: within 10% of the bare loop.
void BM_Uncompress(benchmark::State& state) {
    const std::string& zip = packagePath();
    std::string dest = makeTempDir();
    benchsupport::sideBySideResetting(
        state,
        [&] {
            int r = StroageOperateProgress::uncompress(zip, dest + "out/", nullptr);
            if (r != 0) state.SkipWithError("uncompress failed");
        },
        [&] { bareUnzip(zip, dest + "out/"); },
        [&] {
            // Both sides capture dest by reference, so they pick up the new folder on their next
            // run.
            removeTree(dest);
            dest = makeTempDir();
        },
        benchsupport::Goal::ratioAtMost(1.1));
    removeTree(dest);
    state.SetBytesProcessed(state.iterations() * int64_t(kFiles) * int64_t(kFileSize));
}

// Writes back everything dirty on the file system that holds folder.
void syncFileSystem(const std::string& folder) {
    // syncfs accepts any descriptor on the file system, so opening the folder itself is enough.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

// The unpack of a patch, durable before its version is recorded, against the
// bare loop followed by one syncfs. Goal: within 2x. Each side starts from an
// empty folder on a file system with nothing left to write back.
void BM_UncompressDurable(benchmark::State& state) {
    const std::string& zip = packagePath();
    std::string dest = makeTempDir();
    // The package may have just been written to the same file system; flushing it here keeps that
    // cost out of the first timed run.
    syncFileSystem(dest);
    benchsupport::sideBySideResetting(
        state,
        [&] {
            int r = StroageOperateProgress::uncompress(zip, dest + "out/", nullptr, true);
            if (r != 0) state.SkipWithError("uncompress failed");
        },
        [&] {
            bareUnzip(zip, dest + "out/");
            syncFileSystem(dest);
        },
        [&] {
            removeTree(dest);
            dest = makeTempDir();
            // Writes back the deletions too, so the next side's sync does not pay for them.
            syncFileSystem(dest);
        },
        benchsupport::Goal::ratioAtMost(2.0));
    removeTree(dest);
    state.SetBytesProcessed(state.iterations() * int64_t(kFiles) * int64_t(kFileSize));
}

// A loopback server answering every request with the same 50 MB body.
class BlobServer {
public:
    explicit BlobServer(size_t size) : m_body(size, 'k') {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 16);
        // The port was left at 0, so the kernel chose a free one, and getsockname reads it back
        // for url().
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last, once the socket is listening and the port is known. The thread uses this
        // object without end, so the object must never be destroyed.
        m_thread = std::thread([this] { serve(); });
        m_thread.detach();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/blob"; }
    size_t size() const { return m_body.size(); }

private:
    void serve() {
        for (;;) {
            int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            char req[4096];
            std::string head;
            ssize_t n;
            // A request can arrive in pieces, so the blank line that ends the headers is searched
            // for in all the text so far. The loop also ends if the client closes or recv fails.
            while (head.find("\r\n\r\n") == std::string::npos && (n = ::recv(c, req, sizeof req, 0)) > 0)
                head.append(req, static_cast<size_t>(n));
            const std::string h = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_body.size()) +
                                  "\r\nConnection: close\r\n\r\n";
            ::send(c, h.data(), h.size(), MSG_NOSIGNAL);
            size_t off = 0;
            while (off < m_body.size()) {
                // send may take just part of the body, so off moves on by what was accepted.
                // MSG_NOSIGNAL turns a client that hung up into an error return instead of a
                // SIGPIPE that would end the process.
                n = ::send(c, m_body.data() + off, m_body.size() - off, MSG_NOSIGNAL);
                if (n <= 0) break;
                off += static_cast<size_t>(n);
            }
            ::close(c);
        }
    }
    std::string m_body;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

// Allocated and never deleted, because the detached thread still reads the body while the process
// exits. The size is 52,428,800 bytes.
BlobServer& blob() {
    static BlobServer* s = new BlobServer(50u << 20);
    return *s;
}

// Side by side with the curl command line fetching the same body; no goal.
void BM_DownloadHttpTransfer(benchmark::State& state) {
    // The value is the host used in url(), which is plain http, and it is set before the first
    // transfer.
    Tarvik::Settings::instance().set(HttpTransfer::kAllowInsecureHttpSetting, "127.0.0.1");
    const std::string dir = makeTempDir();
    const std::string out = dir + "blob";
    const std::string cmd = "curl -s -o '" + out + "' " + blob().url();
    HttpTransfer t;
    benchsupport::sideBySide(
        state,
        [&] {
            FILE* f = std::fopen(out.c_str(), "wb");
            HttpTransfer::Request r;
            r.url = blob().url();
            // A short write to the file makes the sink return false.
            r.sink = [f](const char* d, size_t n) { return std::fwrite(d, 1, n, f) == n; };
            r.progress = [](int64_t, int64_t) { return true; };
            int rc = t.perform(r);
            // Closing inside the timed part counts the flush of buffered bytes, and it comes
            // before the result check so the file is closed on failure as well.
            std::fclose(f);
            if (rc != 0) state.SkipWithError("download failed");
        },
        [&] {
            if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl failed");
        },
        benchsupport::Goal::ratioAtMost(1.1));
    removeTree(dir);
    state.SetBytesProcessed(state.iterations() * int64_t(blob().size()));
}

}  // namespace

// The iteration count is fixed because one iteration writes 5,000 files on each side.
BENCHMARK(BM_Uncompress)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_UncompressDurable)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DownloadHttpTransfer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

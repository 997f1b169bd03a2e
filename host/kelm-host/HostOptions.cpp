// kelm-host's command line: option table, range checks, and which refusal is named first.
#include "HostOptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

// A number as text, for the range messages: 1000000, not 1e+06.
std::string numberText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// A path that, when it exists, must be a folder. "afile/" names the file
// "afile" as much as "afile" does: the trailing slashes do not hide it.
const CLI::Validator kFolderOrNew(
    [](std::string& path) -> std::string {
        if (path.empty()) return "expects a folder, not an empty path";
        std::string named = path;
        while (named.size() > 1 && named.back() == '/') named.pop_back();
        struct stat st;
        if (::stat(named.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return path + " is not a folder";
        return std::string();
    },
    "DIR");

// A file this process can read: opened and one byte read, so that the system's
// own cause (no such file, permission denied, a folder) is what the line names.
const CLI::Validator kReadableFile(
    [](std::string& path) -> std::string {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        int cause = fd < 0 ? errno : 0;
        if (fd >= 0) {
            char byte;
            if (::read(fd, &byte, 1) < 0) cause = errno;
            ::close(fd);
        }
        if (cause == 0) return std::string();
        return "cannot read " + path + ": " + std::strerror(cause);
    },
    "FILE");

// A whole number in [low, high], digits only: "abc", "-5", "5x" and "0x10" are refused.
CLI::Validator wholeNumber(uint64_t low, uint64_t high)
{
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            const char* begin = text.c_str();
            char* end = nullptr;
            errno = 0;
            const bool digits = std::isdigit(static_cast<unsigned char>(begin[0])) != 0;
            const unsigned long long value = digits ? std::strtoull(begin, &end, 10) : 0;
            if (digits && *end == '\0' && errno == 0 && value >= low && value <= high) return std::string();
            return "expects a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" +
                   text + "'";
        },
        "N");
}

// A finite real; `allowZero` lets 0 through below `low`; `high` <= 0 means no bound above.
CLI::Validator realNumber(double low, double high, bool allowZero, const std::string& expects, const char* name)
{
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const char* begin = text.c_str();
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(begin, &end);
            const bool read = end != begin && *end == '\0' && errno == 0 && std::isfinite(value);
            const bool inRange = (allowZero && value == 0) || (value >= low && (high <= 0 || value <= high));
            if (read && inRange) return std::string();
            return "expects " + expects + ", not '" + text + "'";
        },
        name);
}

// The first argument nobody took, as the user typed its name.
std::string firstUnknown(const std::vector<std::string>& extras)
{
    for (const std::string& arg : extras)
        if (arg.size() > 1 && arg[0] == '-') return arg.substr(0, arg.find('='));
    return extras.front();
}

}  // namespace

int parseHostOptions(int argc, char** argv, HostOptions& o)
{
    CLI::App app("Runs the game library headless over an application package and a storage folder.",
                 "kelm-host");
    app.add_option("--package", o.package, "the application package zip (resources under assets/Resources/)")
        ->required()
        ->check(kReadableFile);
    app.add_option("--storage", o.storage, "the writable folder (install, patches, user defaults, logs); made if missing")
        ->required()
        ->check(kFolderOrNew);
    app.add_option("--settings", o.settings, "deployment settings, key=value lines")->check(kReadableFile);
    app.add_option("--server-list", o.serverList, "the server list the Java side hands over after login");
    app.add_option("--package-name", o.packageName, "the application's package name")->capture_default_str();
    app.add_option("--log", o.logRoot, "the folder whose log/ subfolder gets the log files (default: the storage folder)")
        ->check(kFolderOrNew);
    app.add_option("--frames", o.frames,
                   "stop after N frames, 1 to " + std::to_string(HostOptions::kMaxFrames) + " (default: when the road ends)")
        ->check(wholeNumber(1, HostOptions::kMaxFrames));
    const std::string fpsRange = "0 (as fast as it can) or at least " + numberText(HostOptions::kMinFps);
    app.add_option("--fps", o.fps, "frames a second in real time: " + fpsRange + "; each frame steps the game 1/30 s")
        ->check(realNumber(HostOptions::kMinFps, 0, true, fpsRange, "X"))
        ->capture_default_str();
    const std::string timeoutRange = "a number of seconds above 0, at most " + numberText(HostOptions::kMaxTimeout);
    app.add_option("--timeout", o.timeout, "give up after S seconds of wall time: " + timeoutRange)
        ->check(realNumber(std::nextafter(0.0, 1.0), HostOptions::kMaxTimeout, false, timeoutRange, "S"))
        ->capture_default_str();
    app.add_flag("--progress", o.progress, "show install, download and table-load progress even when not on a terminal");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        // A misspelt option explains whatever else looks missing, so it is named first.
        const std::vector<std::string> extras = app.remaining(false);
        if (!extras.empty()) {
            const std::string unknown = firstUnknown(extras);
            if (unknown[0] == '-') std::fprintf(stderr, "kelm-host: %s: unknown option\n", unknown.c_str());
            else std::fprintf(stderr, "kelm-host: unexpected argument '%s'\n", unknown.c_str());
        } else {
            std::fprintf(stderr, "kelm-host: %s\n", e.what());
        }
        return 2;
    }
    return -1;
}

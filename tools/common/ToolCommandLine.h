#pragma once
// The command-line conventions every tool shares, on CLI11: --help prints the
// usage on stdout and exits 0; a bad command line is one stderr line, naming
// the option and the cause, and status 2.
#include <sys/stat.h>

#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace tools {

// Parses argv; gives the status to exit with when the tool must not go on.
inline std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << app.get_name() << ": " << e.what() << "\n";
        return 2;
    }
    return std::nullopt;
}

// What a node that is no regular file is, for the line that refuses it.
inline const char* nodeKind(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A path to write to: it may be missing, but must not be empty, and what it
// names (through a link) must be a regular file: the tools replace the name
// whole, which would destroy a FIFO or a device node. Its folder must exist.
inline const CLI::Validator WritableFilePath(
    [](std::string& path) -> std::string {
        if (path.empty()) return "an empty path names no file";
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return std::string("is ") + nodeKind(st.st_mode) + ": " + path;
        std::string::size_type slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no such folder: " + folder;
        return {};
    },
    "");

} // namespace tools

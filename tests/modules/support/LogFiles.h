#pragma once
// What the framework log wrote to its files below a folder.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace modtest {

inline std::string loggedText(const std::string& dir)
{
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        all += ss.str();
    }
    return all;
}

} // namespace modtest

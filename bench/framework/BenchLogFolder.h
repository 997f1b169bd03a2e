/*
 * Points the shared log at a temporary folder for as long as the object lives; the destructor
 * resets the log path first and then removes the folder, ignoring any error from the removal.
 */
#pragma once
// A temporary log folder for the length of one benchmark.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/log/Log.h"

class BenchLogFolder {
public:
    BenchLogFolder()
    {
        char pattern[] = "/tmp/kelm-bench-log-XXXXXX";
        char* made = mkdtemp(pattern);
        m_dir = made != nullptr ? made : "/tmp";
        Tarvik::Log::instance().setFileAbsolutePath(m_dir);
    }
    ~BenchLogFolder()
    {
        Tarvik::Log::instance().resetFileAbsolutePath();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};

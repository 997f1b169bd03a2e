#pragma once
// Config tables for module tests: written with the table writer into a
// temporary folder and loaded through the readers' own load path.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "config/codec/WriteArchive.h"
#include "config/reader/ConfigPaths.h"
#include "config/reader/ReaderManager.h"

namespace modtest {

class TableFolder : public Config::ConfigHost {
public:
    TableFolder()
    {
        char tmpl[] = "/tmp/kelm-tables-XXXXXX";
        m_root = ::mkdtemp(tmpl);
        ::mkdir((m_root + "/config").c_str(), 0755);
        Config::createConfigReaders();
        Config::GlobalDatCount = 100000; // past the first load pass
        Config::setConfigHost(this);
    }
    ~TableFolder() override
    {
        Config::setConfigHost(nullptr);
        std::system(("rm -rf '" + m_root + "'").c_str());
    }

    // Writes the table and loads it into its registered reader.
    template <class T> void write(const std::string& name, const std::vector<T>& records)
    {
        std::ofstream(m_root + "/config/" + name, std::ios::binary) << Config::Codec::writeTable(records);
        ReaderManager::instance().reloadOneDat(name);
    }

    std::string fullPathForFilename(const std::string& relative) override { return m_root + "/" + relative; }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string&, const std::string&) override {}

private:
    std::string m_root;
};

} // namespace modtest

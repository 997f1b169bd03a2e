#pragma once
// Config tables for the card module tests: written from readable rows by the
// table writer into a temporary folder and loaded by the real readers.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "config/codec/Json.h"
#include "config/reader/ReaderManager.h"

namespace modtest {

class TableFolder : public Config::ConfigHost {
public:
    TableFolder()
    {
        char tmpl[] = "/tmp/kelm-cards-XXXXXX";
        m_root = ::mkdtemp(tmpl);
        ::mkdir((m_root + "/config").c_str(), 0755);
        Config::createConfigReaders();
        Config::setConfigHost(this);
    }
    ~TableFolder() override
    {
        // Leave no table behind for the next test: every written table reloads empty.
        for (const std::string& name : m_written) {
            ::unlink((m_root + "/config/" + name).c_str());
            ReaderManager::instance().reloadOneDat(name);
        }
        Config::setConfigHost(nullptr);
        ::rmdir((m_root + "/config").c_str());
        ::rmdir(m_root.c_str());
    }

    void table(const std::string& name, std::initializer_list<const char*> rows)
    {
        std::vector<Config::Codec::Json> in;
        for (const char* r : rows) in.push_back(Config::Codec::Json::parse(r));
        std::ofstream(m_root + "/config/" + name, std::ios::binary) << Config::findTableCodec(name)->generate(in);
        m_written.push_back(name);
        ASSERT_EQ(0, ReaderManager::instance().reloadOneDat(name)) << name;
    }

    std::string fullPathForFilename(const std::string& relative) override { return m_root + "/" + relative; }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string& text, const std::string& title) override { boxes.emplace_back(text, title); }

    std::vector<std::pair<std::string, std::string>> boxes;

private:
    std::string m_root;
    std::vector<std::string> m_written;
};

} // namespace modtest

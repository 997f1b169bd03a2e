#pragma once
// UI config tables for the tests, encoded from JSON lines by the same table
// codec the datgen tool uses, and loaded through the real readers.
#include <unistd.h>

#include <sstream>

#include "UITestSupport.h"
#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "TableJson.h"
#include "config/reader/ReaderManager.h"

namespace uitest {

class TablesHost : public Config::ConfigHost {
public:
    explicit TablesHost(std::string root) : m_root(std::move(root)) {}
    std::string fullPathForFilename(const std::string& relative) override
    {
        std::string p = m_root + "/" + relative;
        return ::access(p.c_str(), F_OK) == 0 ? p : relative;
    }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string& text, const std::string&) override { boxes.push_back(text); }
    std::vector<std::string> boxes;

private:
    std::string m_root;
};

class UITablesTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        Config::createConfigReaders();
        Config::setConfigHost(&host);
    }
    void TearDown() override
    {
        Config::setConfigHost(nullptr);
        UITest::TearDown();
    }
    // Writes the table from JSON lines (one record each) and loads it.
    void table(const std::string& file, const std::string& jsonLines)
    {
        const Config::TableCodec* codec = Config::findTableCodec(file);
        ASSERT_NE(codec, nullptr) << file;
        std::vector<Config::Codec::Json> records;
        std::istringstream in(jsonLines);
        std::string line;
        while (std::getline(in, line))
            if (line.find_first_not_of(" \t") != std::string::npos)
                records.push_back(Config::Codec::parseJson(line));
        tmp.write("config/" + file, Config::Codec::generateTable(*codec, records));
        ASSERT_EQ(0, ReaderManager::instance().reloadOneDat(file)) << file;
    }
    TablesHost host{tmp.path()};
};

} // namespace uitest

#pragma once
// Card tables for the card module tests, from readable rows (positional
// JSON, as the table tools print them), with the message boxes recorded.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TableJson.h"
#include "config/catalogue.h"
#include "modules/support/ModuleTables.h"

namespace modtest {

class CardTableFolder : public TableFolder {
public:
    ~CardTableFolder() override
    {
        // Leave no table behind for the next test: every written table reloads empty.
        std::vector<std::string> written;
        written.swap(m_written);
        for (const std::string& name : written) table(name, {});
    }

    void table(const std::string& name, std::initializer_list<const char*> rows)
    {
        std::vector<Config::Codec::Json> in;
        for (const char* r : rows) in.push_back(Config::Codec::parseJson(r));
        std::ofstream(fullPathForFilename("config/" + name), std::ios::binary)
            << Config::Codec::generateTable(*Config::findTableCodec(name), in);
        m_written.push_back(name);
        ASSERT_EQ(0, ReaderManager::instance().reloadOneDat(name)) << name;
    }

    // Records built in code, for tables whose rows are long; emptied like the others.
    template <class T> void records(const std::string& name, const std::vector<T>& rows)
    {
        write(name, rows);
        m_written.push_back(name);
    }

    void messageBox(const std::string& text, const std::string& title) override { boxes.emplace_back(text, title); }

    std::vector<std::pair<std::string, std::string>> boxes;

private:
    std::vector<std::string> m_written;
};

} // namespace modtest

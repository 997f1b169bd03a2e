#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "config/catalogue.h"
#include "TableJson.h"
#include "config/reader/ReaderManager.h"

namespace configtest {

// Writes a table from its readable rows (positional JSON, as the table tools
// print them) through the table writer and loads it with its reader.
class CardTables : public ConfigFixture {
protected:
    void table(const std::string& name, std::initializer_list<const char*> rows)
    {
        writeDat(name, encode(name, rows));
        ASSERT_EQ(0, ReaderManager::instance().reloadOneDat(name)) << name;
    }
    static std::string encode(const std::string& name, std::initializer_list<const char*> rows)
    {
        std::vector<Config::Codec::Json> in;
        for (const char* r : rows) in.push_back(Config::Codec::parseJson(r));
        return Config::Codec::generateTable(*Config::findTableCodec(name), in);
    }
};

} // namespace configtest

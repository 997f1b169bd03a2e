#pragma once
// UI config tables for the tests, encoded from JSON lines by the same table
// codec the datgen tool uses, and loaded through the real readers.
#include "UITestSupport.h"

namespace uitest {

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
        ASSERT_TRUE(writeTable(tmp, file, jsonLines)) << file;
    }
    TablesHost host{tmp.path()};
};

} // namespace uitest

// The tables behind the gateway fuzz targets, written with our own table writer.
#include "GatewayTables.h"

#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "config/codec/WriteArchive.h"
#include "config/production.h"
#include "config/reader/ReaderManager.h"

namespace kelmfuzz {

namespace {

// Maps each relative path into the scratch folder, and getFileData answers false for every name,
// so no packaged copy stands in for a missing file.
class ScratchTables : public Config::ConfigHost {
public:
    std::string fullPathForFilename(const std::string& relative) override { return scratchDir() + relative; }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string&, const std::string&) override {}
};

template <class T> void writeTable(const std::string& name, const std::vector<T>& records)
{
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the reload below opens it.
    std::ofstream(scratchDir() + "config/" + name, std::ios::binary) << Config::Codec::writeTable(records);
    ReaderManager::instance().reloadOneDat(name);
}

} // namespace

void gatewayTables()
{
    static const bool done = [] {
        // Static because its address is handed to the config code, which must still find it after
        // this initializer returns.
        static ScratchTables host;
        quietLog();
        Config::setConfigHost(&host);
        // An ofstream creates no folders: without this the table write would fail without a word.
        std::filesystem::create_directories(scratchDir() + "config/");
        Config::createConfigReaders();
        // Production rules 1 to 8, 100 s each: line reports compute times left.
        std::vector<Config::ProduceRuleInfo> rules;
        for (uint32_t id = 1; id <= 8; ++id) {
            Config::ProduceRuleInfo r;
            r.id = id;
            r.duration = 100;
            rules.push_back(r);
        }
        writeTable("ProduceRuleInfo.dat", rules);
        return true;
    }();
    (void)done;
}

} // namespace kelmfuzz

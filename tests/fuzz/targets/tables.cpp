// Config tables: the input starts with a table's file name and a newline (or, when
// no table has that name, its first byte picks one), the rest is the file, loaded
// the way the game loads it (the reader's own reload, indexes included).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "config/reader/ReaderManager.h"

namespace {

// Table files come from the scratch folder; no packaged copies, no boxes.
class ScratchConfigHost : public Config::ConfigHost {
public:
    std::string fullPathForFilename(const std::string& relative) override
    {
        return kelmfuzz::scratchDir() + relative;
    }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string&, const std::string&) override {}
};

std::vector<std::string> tableNames()
{
    static ScratchConfigHost host;
    kelmfuzz::quietLog();
    Config::setConfigHost(&host);
    std::filesystem::create_directories(kelmfuzz::scratchDir() + "config/");
    Config::createConfigReaders();
    std::vector<std::string> names;
    for (const auto& entry : ReaderManager::instance().readers())
        names.push_back(entry.first);
    return names;
}

} // namespace

KELM_FUZZ_TARGET(tables, data, size)
{
    static const std::vector<std::string> names = tableNames();
    if (size == 0 || names.empty())
        return 0;
    const uint8_t* end = data + size;
    const uint8_t* newline = std::find(data, end, uint8_t('\n'));
    std::string name(reinterpret_cast<const char*>(data), size_t(newline - data));
    const uint8_t* body = newline == end ? end : newline + 1;
    if (!std::binary_search(names.begin(), names.end(), name)) {
        name = names[data[0] % names.size()];
        body = data + 1;
    }
    kelmfuzz::writeFile(kelmfuzz::scratchDir() + "config/" + name, body, size_t(end - body));
    ReaderManager::instance().reloadOneDat(name);
    return 0;
}

// "key = value" texts: the read-only loader and the editable configuration file.
#include <string>

#include "FuzzTarget.h"
#include "framework/config/ConfigFile.h"
#include "framework/text/ConfigLoader.h"

KELM_FUZZ_TARGET(keyvalue, data, size)
{
    kelmfuzz::quietLog();
    Tarvik::ConfigLoader loader;
    loader.load(reinterpret_cast<const char*>(data), size);

    const std::string path = kelmfuzz::scratchDir() + "keyvalue.cfg";
    kelmfuzz::writeFile(path, data, size);
    ConfigFile file;
    if (file.load(path)) {
        std::string value;
        // The keys come from the other parser, so getValue may meet a key this file did not load.
        // A pair a = 1 is set to "1x", so the save has changed values to write.
        for (const auto& kv : loader.m_map) {
            file.getValue(kv.first, value);
            file.setValue(kv.first, kv.second + "x");
        }
        file.save(path);
    }
    return 0;
}

// Bitmap-font description files.
#include <string>

#include "FuzzTarget.h"
#include "engine/assets/BMFontConfig.h"

KELM_FUZZ_TARGET(bmfont, data, size)
{
    // Made with new but given back through release(), on the failed parse as well.
    engine::BMFontConfig* config = new engine::BMFontConfig();
    std::string error;
    if (config->parse(std::string(reinterpret_cast<const char*>(data), size), error)) {
        // Ids are asked for whether or not the file defines them, so misses run too.
        for (unsigned id = 0; id < 128; ++id)
            config->glyph(id);
        config->kerning('A', 'V');
    }
    config->release();
    return 0;
}

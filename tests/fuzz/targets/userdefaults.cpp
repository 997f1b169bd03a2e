// The user-defaults XML file, as a new process reads it.
#include <string>

#include "FuzzTarget.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

KELM_FUZZ_TARGET(userdefaults, data, size)
{
    // Runs once, and before the first getXMLFilePath(), so the file written below lands in the
    // scratch folder.
    static const bool placed = [] {
        engine::FileUtils::getInstance()->setWritablePath(kelmfuzz::scratchDir());
        return true;
    }();
    (void)placed;
    kelmfuzz::writeFile(engine::UserDefault::getXMLFilePath(), data, size);
    // Drops the shared instance left by the previous input; otherwise getInstance() would hand
    // back that one, with its old values, instead of reading the new file.
    engine::UserDefault::purgeSharedUserDefault();
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    defaults->getStringForKey("UserName");
    defaults->getIntegerForKey("PlaySound", 1);
    defaults->getBoolForKey("first", true);
    defaults->getDoubleForKey("volume", 0.5);
    return 0;
}

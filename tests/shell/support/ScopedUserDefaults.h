#pragma once
// Keeps the user defaults of one test in a fresh temporary folder: the shared
// instance is dropped on entry and exit, so no test reads another's (or an
// earlier run's) UserDefault.xml from the working folder.
#include <string>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "support/TempDir.h"

namespace testfs {

class ScopedUserDefaults {
public:
    ScopedUserDefaults() : m_previous(engine::FileUtils::getInstance()->getWritablePath())
    {
        engine::UserDefault::purgeSharedUserDefault();
        engine::FileUtils::getInstance()->setWritablePath(m_dir.path());
    }
    ~ScopedUserDefaults()
    {
        engine::UserDefault::purgeSharedUserDefault();
        engine::FileUtils::getInstance()->setWritablePath(m_previous);
    }
    ScopedUserDefaults(const ScopedUserDefaults&) = delete;
    ScopedUserDefaults& operator=(const ScopedUserDefaults&) = delete;

private:
    TempDir m_dir;
    std::string m_previous;
};

}  // namespace testfs

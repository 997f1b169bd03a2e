#pragma once
// The saved user settings the modules write (the engine's user defaults);
// installed at start-up, null in tests that do not need it.
#include <string>

class ModuleUserDefaults {
public:
    virtual ~ModuleUserDefaults() = default;
    virtual std::string getStringForKey(const std::string& key) = 0;
    virtual void setStringForKey(const std::string& key, const std::string& value) = 0;
};

void setModuleUserDefaults(ModuleUserDefaults* defaults);
ModuleUserDefaults* getModuleUserDefaults();

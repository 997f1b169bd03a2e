#pragma once
// Keeps small secrets (the remembered account password) only in protected
// form. The platform decides how: the desktop form below encrypts each value
// with AES-256-GCM under a per-install key kept in a 0600 file.
#include <string>

class ProtectedStore {
public:
    virtual ~ProtectedStore() = default;
    virtual bool put(const std::string& name, const std::string& value) = 0;
    virtual bool get(const std::string& name, std::string& value) = 0;
    virtual bool erase(const std::string& name) = 0;
};

// The store the modules use; null until start-up installs one.
void setProtectedStore(ProtectedStore* store);
ProtectedStore* getProtectedStore();

// Values in <root>/protected/<name>.sec, the key in <root>/protected/store.key.
// Names are plain: letters, digits, '_', '-' and '.', not starting with '.'.
class DesktopProtectedStore : public ProtectedStore {
public:
    explicit DesktopProtectedStore(const std::string& storageRoot);
    bool put(const std::string& name, const std::string& value) override;
    bool get(const std::string& name, std::string& value) override;
    bool erase(const std::string& name) override;

    static bool isPlainName(const std::string& name);

private:
    bool loadOrCreateKey(unsigned char key[32]);
    std::string folder() const { return m_root + "/protected"; }
    std::string m_root;
};

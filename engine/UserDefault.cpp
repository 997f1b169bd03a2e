// The persistent key/value store: read from its XML file, and written through on every
// set by replacing the file whole.
#include "engine/UserDefault.h"

#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/assets/XmlText.h"

namespace engine {
namespace {
std::mutex g_instanceMutex;
UserDefault* g_instance = nullptr;
constexpr const char* kRoot = "userDefaultRoot";
}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lk(g_instanceMutex);
    if (!g_instance) g_instance = new UserDefault();
    return g_instance;
}

void UserDefault::purgeSharedUserDefault() {
    std::lock_guard<std::mutex> lk(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

std::string UserDefault::getXMLFilePath() { return FileUtils::getInstance()->getWritablePath() + "UserDefault.xml"; }

UserDefault::UserDefault() : m_path(getXMLFilePath()) { load(); }

void UserDefault::load() {
    TiXmlDocument doc;
    if (!loadXmlFile(doc, m_path)) return;  // no file yet: empty store
    TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != kRoot) {
        engineLog("UserDefault: %s has no %s element; starting empty", m_path.c_str(), kRoot);
        return;
    }
    // <entry key="..." value="..."/>: keys are any text, not XML names.
    for (TiXmlElement* e = root->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        if (key) m_values[key] = value ? value : "";
    }
}

bool UserDefault::save() {
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    auto* root = new TiXmlElement(kRoot);
    doc.LinkEndChild(root);
    for (const auto& kv : m_values) {
        auto* e = new TiXmlElement("entry");
        e->SetAttribute("key", kv.first);
        e->SetAttribute("value", kv.second);  // attributes keep whitespace and control bytes
        root->LinkEndChild(e);
    }
    TiXmlPrinter printer;
    doc.Accept(&printer);
    const std::string& text = printer.Str();
    // Write a sibling file and rename it over, so a crash never leaves half a file.
    std::string tmp = m_path + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        engineLog("UserDefault: cannot write %s", tmp.c_str());
        return false;
    }
    bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(tmp.c_str(), m_path.c_str()) == 0;
    if (!ok) {
        unlink(tmp.c_str());
        engineLog("UserDefault: saving %s failed", m_path.c_str());
    }
    return ok;
}

void UserDefault::set(const std::string& key, const std::string& v) {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_values[key] = v;
    save();
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_values.count(key) > 0;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) {
    std::lock_guard<std::mutex> lk(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    return it->second == "true";
}

int UserDefault::getIntegerForKey(const std::string& key, int def) {
    std::lock_guard<std::mutex> lk(m_mutex);
    auto it = m_values.find(key);
    return it == m_values.end() ? def : atoi(it->second.c_str());
}

float UserDefault::getFloatForKey(const std::string& key, float def) {
    return (float)getDoubleForKey(key, def);
}

double UserDefault::getDoubleForKey(const std::string& key, double def) {
    std::lock_guard<std::mutex> lk(m_mutex);
    auto it = m_values.find(key);
    return it == m_values.end() ? def : atof(it->second.c_str());
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) {
    std::lock_guard<std::mutex> lk(m_mutex);
    auto it = m_values.find(key);
    return it == m_values.end() ? def : it->second;
}

void UserDefault::setBoolForKey(const std::string& key, bool v) { set(key, v ? "true" : "false"); }
void UserDefault::setIntegerForKey(const std::string& key, int v) { set(key, std::to_string(v)); }
void UserDefault::setFloatForKey(const std::string& key, float v) { setDoubleForKey(key, v); }

void UserDefault::setDoubleForKey(const std::string& key, double v) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.17g", v);
    set(key, buf);
}

void UserDefault::setStringForKey(const std::string& key, const std::string& v) { set(key, v); }

void UserDefault::flush() {
    std::lock_guard<std::mutex> lk(m_mutex);
    save();
}

}  // namespace engine

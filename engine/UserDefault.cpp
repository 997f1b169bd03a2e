// The persistent key/value store: read from its XML file, and written through on every
// set that changes a value by replacing the file whole.
#include "engine/UserDefault.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/EngineLog.h"
#include "engine/FileUtils.h"
#include "engine/assets/XmlText.h"

namespace engine {
namespace {
std::mutex g_instanceMutex;
UserDefault* g_instance = nullptr;
constexpr const char* kRoot = "userDefaultRoot";

// An attribute value's text: the markup characters as entities, control bytes
// as character references, every other byte as it is.
void appendAttributeText(std::string& out, const std::string& value) {
    for (unsigned char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c < 0x20) {
                char ref[8];
                std::snprintf(ref, sizeof ref, "&#x%02X;", c);
                out += ref;
            } else {
                out += char(c);
            }
        }
    }
}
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
    XmlDocument doc;
    if (!loadXmlFile(doc, m_path)) return;  // no file yet: empty store
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), kRoot) != 0) {
        engineLog("UserDefault: %s has no %s element; starting empty", m_path.c_str(), kRoot);
        return;
    }
    // <entry key="..." value="..."/>: keys are any text, not XML names.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        const char* value = e->Attribute("value");
        if (key) m_values[key] = value ? value : "";
    }
}

bool UserDefault::save() {
    // Written by hand rather than through the parser's printer, which leaves
    // control bytes raw: a raw carriage return would read back as a line feed.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<";
    text += kRoot;
    text += ">\n";
    for (const auto& kv : m_values) {
        text += "    <entry key=\"";
        appendAttributeText(text, kv.first);
        text += "\" value=\"";
        appendAttributeText(text, kv.second);  // attributes keep whitespace and control bytes
        text += "\" />\n";
    }
    text += "</";
    text += kRoot;
    text += ">\n";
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
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second == v && !m_unsaved) return;  // the file already says so
    m_values[key] = v;
    m_unsaved = !save();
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

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lk(m_mutex);
    if (m_unsaved) m_unsaved = !save();
    return !m_unsaved;
}

}  // namespace engine

// The reader of the login settings file, apart from the login module because it deals
// in secrets the module never holds.
#include "modules/login/DirectPatchListFetcher.h"

#include <map>
#include <sstream>

#include "framework/log/Log.h"

namespace {

// Reads settings in two passes: the text is first split into trimmed name and value pairs, then a
// fixed table ties each known name to its member and tells whether it must be present. Names
// outside the table are ignored, and blank text trims to an empty string.
std::string trimmed(const std::string& s)
{
    const char* blanks = " \t\r\n";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

} // namespace

bool DirectPatchListFetcher::load(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The split is at the first equals sign, so "NoticeUrl = a=b" gives the value "a=b".
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        values.emplace(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1))); // the first one counts
    }

    struct Key {
        const char* name;
        std::string* field;
        bool required;
    } const keys[] = {
        {"UID", &m_uid, true},
        {"password", &m_password, true},
        {"MacAddress", &m_macAddress, true},
        {"logPath", &m_logPath, true},
        {"ip", &m_ip, true},
        {"port", &m_port, true},
        {"rediskey", &m_redisKey, true},
        {"GameBinaryVersion", &m_gameBinaryVersion, true},
        {"HomePageUrl", &m_homePageUrl, false},
        {"PatchVersionUrl", &m_patchVersionUrl, false},
        {"PatchPackageDefaultUrl", &m_patchPackageDefaultUrl, false},
        {"NoticeUrl", &m_noticeUrl, false},
    };
    bool complete = true;
    for (const Key& key : keys) {
        auto found = values.find(key.name);
        // Each listed member is overwritten, found or not, so a second load keeps nothing of the
        // first.
        key.field->assign(found != values.end() ? found->second : std::string());
        // Presence alone counts: "port =" passes with an empty value. The loop goes on after a
        // miss, so each missing key is logged.
        if (found == values.end() && key.required) {
            Tarvik::Log::instance().logerror_f("login.conf lacks the key %s", key.name);
            complete = false;
        }
    }
    return complete;
}

#pragma once
#include <string>

// The login settings file ("login.conf") of a direct, channel-less start: one
// "key = value" per line. It holds a password and a store key, so no value read
// here is ever logged, shown or sent: a missing key is reported by its name only.
class DirectPatchListFetcher {
public:
    // Reads the text of the file. False when one of the eight keys without a
    // default ("UID" ... "GameBinaryVersion") is missing; the four address keys
    // ("HomePageUrl" ... "NoticeUrl") default to empty.
    bool load(const std::string& text);

    const std::string& getUID() const { return m_uid; }
    const std::string& getPassword() const { return m_password; }
    const std::string& getMacAddress() const { return m_macAddress; }
    const std::string& getLogPath() const { return m_logPath; }
    const std::string& getIp() const { return m_ip; }
    const std::string& getPort() const { return m_port; }
    const std::string& getRedisKey() const { return m_redisKey; }
    const std::string& getGameBinaryVersion() const { return m_gameBinaryVersion; }
    const std::string& getHomePageUrl() const { return m_homePageUrl; }
    const std::string& getPatchVersionUrl() const { return m_patchVersionUrl; }
    const std::string& getPatchPackageDefaultUrl() const { return m_patchPackageDefaultUrl; }
    const std::string& getNoticeUrl() const { return m_noticeUrl; }

private:
    std::string m_uid, m_password, m_macAddress, m_logPath, m_ip, m_port, m_redisKey, m_gameBinaryVersion;
    std::string m_homePageUrl, m_patchVersionUrl, m_patchPackageDefaultUrl, m_noticeUrl;
};

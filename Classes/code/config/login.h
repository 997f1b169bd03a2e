#pragma once
#include <cstdint>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

namespace Config {

// One login configuration row. The quick-login texts are credentials: they
// are never logged.
struct ConfigInfo {
    uint32_t id = 0; // the row with the smallest id is the first entry
    ClientString userId;
    ClientString loginKey;
    ClientString loginCode;
    ClientString release;
    ClientString text5;
    ClientString address;
    ClientString port;
    ClientString versionUrl;
    ClientString packageUrl;
    ClientString text10;
    ClientString text11;
    ClientString text12;
    ClientString homePageUrl;
    ClientString text14;
    ClientString noticeUrl;
    template <class A> void fields(A& a)
    {
        a("id", id)("userId", userId)("loginKey", loginKey)("loginCode", loginCode)("release", release)("text5", text5);
        a("address", address)("port", port)("versionUrl", versionUrl)("packageUrl", packageUrl)("text10", text10);
        a("text11", text11)("text12", text12)("homePageUrl", homePageUrl)("text14", text14)("noticeUrl", noticeUrl);
    }
};

struct ServerInfo {
    uint32_t id = 0;         // server id
    uint32_t nameTextId = 0; // string-table id of the display name
    template <class A> void fields(A& a) { a("id", id)("nameTextId", nameTextId); }
};

} // namespace Config

// Loads without the common reset; loading clears the old rows anyway.
template <class T, class R> class LoginTableReader : public DataReaderEx<T, R> {
public:
    using DataReaderEx<T, R>::DataReaderEx;
    bool extendedInitial(bool fallback) { return this->loadFromFile(this->fileName(), fallback); }
    int initial() override
    {
        extendedInitial(false);
        return 0;
    }
};

class ConfigInfoReader : public LoginTableReader<Config::ConfigInfo, ConfigInfoReader> {
public:
    static constexpr const char* FileName = "ConfigInfo.dat";
    ConfigInfoReader() : LoginTableReader(FileName) {}
};

class ServerInfoReader : public LoginTableReader<Config::ServerInfo, ServerInfoReader> {
public:
    static constexpr const char* FileName = "ServerInfo.dat";
    ServerInfoReader() : LoginTableReader(FileName) {}
};

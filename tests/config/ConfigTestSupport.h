#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/ConfigHost.h"
#include "config/ResourceData.h"
#include "config/catalogue.h"
#include "config/codec/WriteArchive.h"
#include "config/reader/ConfigPaths.h"
#include "framework/log/Log.h"

// Resource records print as {type,key1,key2,value} in failures.
inline void PrintTo(const ResourceData& r, std::ostream* os)
{
    *os << "{" << r.type << "," << r.key1 << "," << r.key2 << "," << r.value << "}";
}

namespace configtest {

inline void removeTree(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
                removeTree(path + "/" + e->d_name);
            }
            ::closedir(d);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/kelm-config-XXXXXX";
        m_path = ::mkdtemp(tmpl);
    }
    ~TempDir() { removeTree(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline void makeDirs(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
}

// A fresh file each time: truncating one that holds unwritten data makes
// ext4 flush it on close, which turns loops of rewrites into disk waits.
inline void writeFile(const std::string& path, const std::string& bytes)
{
    makeDirs(path.substr(0, path.find_last_of('/')));
    ::unlink(path.c_str());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Raw table bytes, for fixtures the structured writer would refuse to make.
class Bytes {
public:
    Bytes& u8(uint8_t v) { return raw(&v, 1); }
    Bytes& u16(uint16_t v) { return raw(&v, 2); }
    Bytes& u32(uint32_t v) { return raw(&v, 4); }
    Bytes& str(const std::string& s) { return raw(s.c_str(), s.size() + 1); }
    Bytes& raw(const void* p, size_t n)
    {
        m_b.append(static_cast<const char*>(p), n);
        return *this;
    }
    Bytes& raw(const std::string& s) { return raw(s.data(), s.size()); }
    const std::string& bytes() const { return m_b; }
    operator const std::string&() const { return m_b; }

private:
    std::string m_b;
};

// The engine's file utilities and message box over a temporary folder: one
// search root and one "package" folder that only the whole-file read reaches.
class TestHost : public Config::ConfigHost {
public:
    explicit TestHost(std::string root) : m_root(std::move(root)) {}

    // A patch's folder, searched before the resource folder.
    std::string patchRoot() const { return m_root + "/patch"; }
    std::string searchRoot() const { return m_root + "/res"; }
    std::string packageRoot() const { return m_root + "/pkg"; }

    std::string fullPathForFilename(const std::string& relative) override
    {
        for (const std::string& root : {patchRoot(), searchRoot()}) {
            std::string p = root + "/" + relative;
            if (::access(p.c_str(), F_OK) == 0) return p;
        }
        return relative;
    }

    bool getFileData(const std::string& relative, std::vector<char>& out) override
    {
        ++packageReads;
        std::string p = packageRoot() + "/" + relative;
        if (::access(p.c_str(), F_OK) != 0) return false;
        std::string b = readFile(p);
        out.assign(b.begin(), b.end());
        return true;
    }

    void messageBox(const std::string& text, const std::string& title) override { boxes.emplace_back(text, title); }

    std::vector<std::pair<std::string, std::string>> boxes;
    int packageReads = 0;

private:
    std::string m_root;
};

// Installs a fake of the tables' services for the scope's lifetime.
class ServicesScope {
public:
    explicit ServicesScope(Config::Services& fake) { Config::setServices(&fake); }
    ~ServicesScope() { Config::setServices(nullptr); }
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;
};

// A temporary resource folder, the test host installed, the readers created
// and the first load pass over (so every failure shows its own box).
class ConfigFixture : public ::testing::Test {
protected:
    // Created here already, so fixtures can keep reader pointers as members.
    ConfigFixture() { Config::createConfigReaders(); }
    void SetUp() override
    {
        Config::createConfigReaders();
        Config::setConfigHost(&host);
        Tarvik::Log::instance().setEcho(false);
        Tarvik::Log::instance().setFileAbsolutePath(dir.path() + "/");
        Config::GlobalDatCount = 100000;
    }
    void TearDown() override { Config::setConfigHost(nullptr); }

    std::string datPath(const std::string& name) const { return host.searchRoot() + "/config/" + name; }
    void writeDat(const std::string& name, const std::string& bytes) { writeFile(datPath(name), bytes); }
    void writePatchDat(const std::string& name, const std::string& bytes)
    {
        writeFile(host.patchRoot() + "/config/" + name, bytes);
    }
    void writePackaged(const std::string& name, const std::string& bytes)
    {
        writeFile(host.packageRoot() + "/config/" + name, bytes);
    }
    template <class T> void writeTable(const std::string& name, const std::vector<T>& recs)
    {
        writeDat(name, Config::Codec::writeTable(recs));
    }

    // Every error line logged so far.
    std::string errorLog() const
    {
        std::string all;
        for (const std::string& sub : {std::string("/log"), std::string("")}) {
            std::string d = dir.path() + sub;
            if (DIR* dd = ::opendir(d.c_str())) {
                while (dirent* e = ::readdir(dd))
                    if (!std::strncmp(e->d_name, "Error_", 6)) all += readFile(d + "/" + e->d_name);
                ::closedir(dd);
            }
        }
        return all;
    }

    TempDir dir;
    TestHost host{dir.path()};
};

} // namespace configtest

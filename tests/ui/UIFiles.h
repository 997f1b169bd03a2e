#pragma once
// Files the UI tests and benchmarks run on, without the test framework: a
// temporary resource folder, tiny PNG headers and atlases, and config tables
// written from JSON lines by the same table codec the datgen tool uses.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TableJson.h"
#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "config/reader/ReaderManager.h"

namespace uitest {

inline std::string pngHeader(unsigned w, unsigned h)
{
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int k = 3; k >= 0; --k)
            s += (char)((v >> (8 * k)) & 0xFF);
    return s + std::string(9, '\0');
}

// An atlas of one 40 x 40 frame, "body.pn_", for the one-bone skeletons of the tests.
inline const char* const kBodyAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>body.pn_</key><dict><key>frame</key><string>{{0,0},{40,40}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{40,40}</string></dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>)";

class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/kelm-ui-XXXXXX";
        const char* d = mkdtemp(tmpl);
        m_path = d ? d : "/tmp";
    }
    ~TempDir()
    {
        std::string cmd = "rm -rf '" + m_path + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
    const std::string& path() const { return m_path; }
    std::string write(const std::string& rel, const std::string& content) const
    {
        std::string full = m_path + "/" + rel;
        std::string cmd = "mkdir -p '" + full.substr(0, full.rfind('/')) + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string m_path;
};

class TablesHost : public Config::ConfigHost {
public:
    explicit TablesHost(std::string root) : m_root(std::move(root)) {}
    std::string fullPathForFilename(const std::string& relative) override
    {
        std::string p = m_root + "/" + relative;
        return ::access(p.c_str(), F_OK) == 0 ? p : relative;
    }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string& text, const std::string&) override { boxes.push_back(text); }
    std::vector<std::string> boxes;

private:
    std::string m_root;
};

// Writes the table from JSON lines (one record each) under config/ and
// loads it; false when the table has no codec or does not load.
inline bool writeTable(const TempDir& dir, const std::string& file, const std::string& jsonLines)
{
    const Config::TableCodec* codec = Config::findTableCodec(file);
    if (codec == nullptr)
        return false;
    std::vector<Config::Codec::Json> records;
    std::istringstream in(jsonLines);
    std::string line;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t") != std::string::npos)
            records.push_back(Config::Codec::parseJson(line));
    dir.write("config/" + file, Config::Codec::generateTable(*codec, records));
    return ReaderManager::instance().reloadOneDat(file) == 0;
}

// A one-bone building skeleton "house" with its "idle" and "working" moves.
inline const char* const kHouseSkeleton = R"(<skeleton>
 <TextureAtlas><SubTexture name="body" pX="20" pY="20" width="40" height="40"/></TextureAtlas>
 <armatures><armature name="house"><b name="body" bi="body" x="0" y="0" z="0"/></armature></armatures>
 <animations><animation name="house">
  <mov name="idle" dr="10" to="2" drTW="10" lp="1"><b name="body"><f x="0" dr="10"/></b></mov>
  <mov name="working" dr="10" to="2" drTW="10" lp="1"><b name="body"><f x="2" dr="10"/></b></mov>
 </animation></animations>
</skeleton>)";

} // namespace uitest

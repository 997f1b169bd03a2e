#pragma once
#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"
#include "config/reader/NameIndex.h"

// Index of the current language in every per-language text list; 0 and never
// changed, so the first text of each list is the one shown.
extern uint32_t g_LanguageType;

namespace Config {

struct StringTableInfo {
    uint32_t id = 0;
    // One per language. Loaded lists live in their table's text buffer.
    std::pmr::vector<ClientString> texts;
    template <class A> void fields(A& a) { a("id", id)("texts", texts); }
};

struct ClientShowInfo {
    uint32_t id = 0;
    ClientString name;
    uint32_t textId = 0;
    template <class A> void fields(A& a) { a("id", id)("name", name)("textId", textId); }
};

struct ClientHintInfo {
    uint32_t id = 0;
    ClientString name;
    uint32_t textId = 0;
    std::vector<uint32_t> values; // handed in order to the error-hint script
    template <class A> void fields(A& a) { a("id", id)("name", name)("textId", textId)("values", values); }
};

struct MaskWord {
    ClientString word;
    template <class A> void fields(A& a) { a("word", word); }
};

struct MaskWordVec {
    std::vector<MaskWord> words;
    template <class A> void fields(A& a) { a("words", words); }
};

struct MaskWordInfo {
    uint32_t id = 0;
    std::vector<MaskWordVec> groups;
    template <class A> void fields(A& a) { a("id", id)("groups", groups); }
};

} // namespace Config

class StringTableInfoReader : public DataReaderEx<Config::StringTableInfo, StringTableInfoReader> {
public:
    static constexpr const char* FileName = "StringTableInfo.dat";

    // A text of the current language cut at its markup: segment i is followed
    // by argument argNums[i] (1-based; 0 or out of range adds nothing).
    struct StringInfo {
        std::vector<std::string> segments;
        std::vector<uint8_t> argNums;
        std::string joined; // the segments without arguments
    };

    StringTableInfoReader() : DataReaderEx(FileName) {}

    // Loads (with the packaged copy as fallback when asked) and rebuilds the
    // segment index; false, with the previous index kept, when the load fails.
    bool extendedInitial(bool fallback);
    int initial() override;

    // The joined segments; the pointer stays valid until the table is loaded again.
    const char* GetStringInfo(int id);
    std::string GetStringInfo(int id, const std::vector<std::string>& args);
    std::string GetStringInfo(int id, const std::vector<const char*>& args);
    void GetStringVector(int id, std::vector<std::string>& out);
    std::string GetCardID(int id);
    std::string GetShowEquipID(int id);
    std::string GetFundID(int id);

    const StringInfo* findStringInfo(int id) const;
    static StringInfo parseText(const std::string& text);

private:
    template <class Args> std::string withArgs(int id, const Args& args);
    std::string reference(int id, const char* open, const char* close);

    std::map<uint32_t, StringInfo> m_index;
    std::string m_textBuffer;
};

class ClientShowInfoReader : public DataReaderEx<Config::ClientShowInfo, ClientShowInfoReader>,
                             public NameIndex<Config::ClientShowInfo> {
public:
    static constexpr const char* FileName = "ClientShowInfo.dat";
    ClientShowInfoReader() : DataReaderEx(FileName) {}

    // Loads and rebuilds the name index; false, with the old index kept, on failure.
    bool extendedInitial(bool fallback);
    int initial() override;

    // The named text with arguments put in; empty for an unknown name.
    std::string getClientShowStr(const char* name, const std::vector<std::string>& args);
};

class ClientHintInfoReader : public DataReaderEx<Config::ClientHintInfo, ClientHintInfoReader>,
                             public NameIndex<Config::ClientHintInfo> {
public:
    static constexpr const char* FileName = "ClientHintInfo.dat";
    ClientHintInfoReader() : DataReaderEx(FileName) {}
    int initial() override;

protected:
    void clearIndexes() override { clearNameIndex(); }
};

// No index: the chat filter walks the records in ascending id order.
class MaskWordInfoReader : public DataReaderEx<Config::MaskWordInfo, MaskWordInfoReader> {
public:
    static constexpr const char* FileName = "MaskWordInfo.dat";
    MaskWordInfoReader() : DataReaderEx(FileName) {}
};

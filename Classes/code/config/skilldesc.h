#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"
#include "framework/stream/TinyBinary.h"

// Skill descriptions: templates whose "{id}" references are filled with the
// server's parameter values at the skill's level, each shown by its type,
// optionally computed and reworked by the formula space.
namespace Config {

struct SkillDesc {
    uint32_t id = 0;
    std::vector<ClientString> texts; // one per language
    template <class A> void fields(A& a) { a("id", id)("texts", texts); }
};

struct BinaryParamConfigInfo {
    enum Kind : uint32_t { INT32 = 3, TEXT = 5, UINT32 = 7, UINT16 = 10 };
    uint32_t id = 0;
    uint32_t kind = 0; // any other kind has no display form
    template <class A> void fields(A& a) { a("id", id)("kind", kind); }
};

struct SkillDescParamModify {
    uint32_t id = 0;
    ClientString expression; // reworks the value held in paramValue
    template <class A> void fields(A& a) { a("id", id)("expression", expression); }
};

} // namespace Config

class SkillDescParamModifyReadr : public DataReaderEx<Config::SkillDescParamModify, SkillDescParamModifyReadr> {
public:
    static constexpr const char* FileName = "SkillDescParamModify.dat";
    SkillDescParamModifyReadr() : DataReaderEx(FileName) {}
};

class BinaryParamConfigInfoReader : public DataReaderEx<Config::BinaryParamConfigInfo, BinaryParamConfigInfoReader> {
public:
    static constexpr const char* FileName = "BinaryParamConfigInfo.dat";
    BinaryParamConfigInfoReader() : DataReaderEx(FileName) {}

    // The display text of one parameter value: "" for an unknown parameter,
    // "?" for a kind without a display form, "??" for a value that cannot be
    // read or computed.
    std::string computeBinaryParamValue(int param, int level, const Tarvik::TinyBinary& value, bool expression);
};

// Keeps the current language's template of each description; its record set
// stays empty.
class SkillDescReader : public DataReaderEx<Config::SkillDesc, SkillDescReader> {
public:
    static constexpr const char* FileName = "SkillDesc.dat";
    SkillDescReader() : DataReaderEx(FileName) {}

    // Its own loader: no packaged fallback and no failure report; a later
    // record of an id replaces the earlier one.
    int initial() override;
    // The skill's description at a level; "" when there is none. Points into
    // the reader's buffer, valid until the next call.
    const char* getSkillDesc(int skill, int level);
    // The kept template of an id; null when none.
    const std::string* templateText(uint32_t id) const;

protected:
    void clearIndexes() override { m_texts.clear(); }

private:
    void appendPiece(const std::string& piece, int skill, int level);

    std::map<uint32_t, std::string> m_texts;
    std::string m_buffer;
};

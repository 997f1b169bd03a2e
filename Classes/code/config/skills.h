#pragma once
#include <cstdint>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"
#include "framework/stream/TinyBinary.h"

// What skills and statuses do in a replayed battle: their parameters (by
// level for skills), their battle models and the parameters the server uses.
namespace Config {

struct CompetitionBinaryContent {
    enum Kind : uint32_t { PLAIN = 0, EXPRESSION = 1 };
    uint32_t kind = PLAIN;
    Tarvik::TinyBinary value;
    template <class A> void fields(A& a) { a("kind", kind)("value", value); }
};

struct CompetitionBinaryContentLeveled {
    uint32_t level = 0; // threshold; entries are listed highest first
    std::vector<CompetitionBinaryContent> contents;
    template <class A> void fields(A& a) { a("level", level)("contents", contents); }
};

struct CompetitionLeveledParam {
    uint32_t id = 0; // a BinaryParamConfigInfo id
    std::vector<CompetitionBinaryContentLeveled> levels;
    template <class A> void fields(A& a) { a("id", id)("levels", levels); }
};

struct CompetitionBinaryParam {
    uint32_t id = 0;
    std::vector<CompetitionBinaryContent> contents; // the first is the value
    template <class A> void fields(A& a) { a("id", id)("contents", contents); }
};

struct CompetitionModelImplementLink {
    uint32_t param = 0;
    uint32_t substitute = 0;
    template <class A> void fields(A& a) { a("param", param)("substitute", substitute); }
};

struct SkillInfo {
    uint32_t id = 0;
    uint8_t first = 0; // not read by the client
    std::vector<uint32_t> models;
    int32_t baseSkill = -1;   // negative or the own id: none
    int32_t description = -1; // SkillDesc template; negative: none
    std::vector<CompetitionLeveledParam> params;
    std::vector<uint32_t> implements;
    uint32_t second = 0; // not read by the client
    uint32_t mpCost = 0;
    template <class A> void fields(A& a)
    {
        a("id", id)("first", first)("models", models)("baseSkill", baseSkill)("description", description);
        a("params", params)("implements", implements)("second", second)("mpCost", mpCost);
    }
};

struct StatusInfo {
    uint32_t id = 0;
    ClientString name;
    uint8_t first = 0;
    std::vector<uint32_t> list;
    int32_t baseStatus = -1; // negative or the own id: none
    std::vector<CompetitionBinaryParam> params;
    std::vector<uint32_t> implements;
    uint32_t second = 0;
    uint8_t third = 0;
    uint16_t selector = 0;
    uint16_t selected = 0; // on file only when the selector is 0
    ClientString icon;
    template <class A> void fields(A& a)
    {
        a("id", id)("name", name)("first", first)("list", list)("baseStatus", baseStatus)("params", params);
        a("implements", implements)("second", second)("third", third)("selector", selector);
        if (selector == 0) a("selected", selected);
        a("icon", icon);
    }
};

struct SkillServerInfo {
    uint32_t id = 0; // the skill's id
    std::vector<CompetitionLeveledParam> params;
    template <class A> void fields(A& a) { a("id", id)("params", params); }
};

struct CompetitionModelImplementInfo {
    uint32_t id = 0;
    uint32_t model = 0;
    std::vector<CompetitionModelImplementLink> links; // the last match wins
    template <class A> void fields(A& a) { a("id", id)("model", model)("links", links); }
};

// The level entry for a level: with one entry that one; with several the
// first whose threshold is at least the level while the next one's is below
// it, else the last. Null without entries.
const CompetitionBinaryContentLeveled* pickLevel(const std::vector<CompetitionBinaryContentLeveled>& levels,
                                                 uint32_t level);

} // namespace Config

class SkillInfoReader : public DataReaderEx<Config::SkillInfo, SkillInfoReader> {
public:
    static constexpr const char* FileName = "SkillInfo.dat";
    SkillInfoReader() : DataReaderEx(FileName) {}
};

class StatusInfoReader : public DataReaderEx<Config::StatusInfo, StatusInfoReader> {
public:
    static constexpr const char* FileName = "StatusInfo.dat";
    StatusInfoReader() : DataReaderEx(FileName) {}
};

class SkillServerInfoReader : public DataReaderEx<Config::SkillServerInfo, SkillServerInfoReader> {
public:
    static constexpr const char* FileName = "SkillServerInfo.dat";
    SkillServerInfoReader() : DataReaderEx(FileName) {}
};

class CompetitionModelImplementInfoReader
    : public DataReaderEx<Config::CompetitionModelImplementInfo, CompetitionModelImplementInfoReader> {
public:
    static constexpr const char* FileName = "CompetitionModelImplementInfo.dat";
    CompetitionModelImplementInfoReader() : DataReaderEx(FileName) {}
};

/*
 * Declares the records of six lookup tables and a reader class for each. A record hands its
 * members by name to a visitor through its fields template, and nested lists hold records that do
 * the same. The readers add only a file name to DataReaderEx: they build no index and override
 * nothing, so a lookup by anything other than the record id means scanning a list inside the
 * record. Display names are kept as numeric text ids, while pictures are kept as strings.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// Rarity, attack type, race and grade of a card with their names and pictures,
// the trait types, and the card guides. Read through getItem alone.
namespace Config {

// Shared by RareType and GradeInfo, so a change to its fields alters both tables. Entries are told
// apart by key, not by their place in the list.
struct GradeResourceInfo {
    uint32_t key = 0;
    ClientString resource; // picture name
    template <class A> void fields(A& a) { a("key", key)("resource", resource); }
};

// The id is signed here, while nakeCapsulePhaseInfo stores its rarity unsigned, so comparing the
// two directly mixes signedness.
struct RareType {
    int32_t id = 0;
    uint32_t name = 0; // text id
    ClientString colour;
    std::vector<GradeResourceInfo> resources; // the first entry of a key answers
    // The visitor meets the members in the order of this chain, so reordering it changes what a
    // sequential reader puts in each one.
    template <class A> void fields(A& a) { a("id", id)("name", name)("colour", colour)("resources", resources); }
};

struct AttackType {
    int32_t id = 0;
    uint32_t name = 0;
    ClientString resource;
    ClientString battleResource;
    template <class A> void fields(A& a) { a("id", id)("name", name)("resource", resource)("battleResource", battleResource); }
};

// Carries its own grade, so a background is found by comparing that number and not by indexing the
// list with it.
struct BackgroundSource {
    uint32_t grade = 0;
    ClientString background;
    template <class A> void fields(A& a) { a("grade", grade)("background", background); }
};

// The three pictures here apply to the race as a whole; only the backgrounds vary with the grade.
struct RaceInfo {
    int32_t id = 0;
    uint32_t name = 0;
    ClientString raceResource;
    ClientString eggResource;
    ClientString nameResource;
    std::vector<BackgroundSource> backgrounds; // by grade
    template <class A> void fields(A& a)
    {
        a("id", id)("name", name)("raceResource", raceResource)("eggResource", eggResource)("nameResource", nameResource)(
            "backgrounds", backgrounds);
    }
};

// Has the same shape as RareType without the colour, and its pictures are again picked by key.
struct GradeInfo {
    int32_t id = 0;
    uint32_t name = 0;
    std::vector<GradeResourceInfo> resources;
    template <class A> void fields(A& a) { a("id", id)("name", name)("resources", resources); }
};

// Loaded and kept; nothing reads it.
struct UnitTraitTypeInfo {
    int32_t id = 0;
    uint32_t value = 0;
    template <class A> void fields(A& a) { a("id", id)("value", value); }
};

// One entry of a guide; the type says how the source key beside it is to be taken.
struct CapsuleGongLueItem {
    uint32_t type = 0;
    uint32_t source = 0; // source key
    template <class A> void fields(A& a) { a("type", type)("source", source); }
};

// The guide text belongs to the record itself, so a guide with an empty item list can still have
// text.
struct CapsuleGongLue {
    uint32_t id = 0;
    uint32_t text = 0; // text id of the guide text
    std::vector<CapsuleGongLueItem> items;
    template <class A> void fields(A& a) { a("id", id)("text", text)("items", items); }
};

} // namespace Config

class RareTypeInfoReader : public DataReaderEx<Config::RareType, RareTypeInfoReader> {
public:
    static constexpr const char* FileName = "RareType.dat";
    // FileName is static and can therefore be passed to the base constructor, which runs before
    // this object's own members exist. The other readers here rely on the same thing.
    RareTypeInfoReader() : DataReaderEx(FileName) {}
};

class AttackTypeReader : public DataReaderEx<Config::AttackType, AttackTypeReader> {
public:
    static constexpr const char* FileName = "AttackType.dat";
    AttackTypeReader() : DataReaderEx(FileName) {}
};

class RaceInfoReader : public DataReaderEx<Config::RaceInfo, RaceInfoReader> {
public:
    static constexpr const char* FileName = "RaceInfo.dat";
    RaceInfoReader() : DataReaderEx(FileName) {}
};

class GradeInfoReader : public DataReaderEx<Config::GradeInfo, GradeInfoReader> {
public:
    static constexpr const char* FileName = "GradeInfo.dat";
    GradeInfoReader() : DataReaderEx(FileName) {}
};

class UnitTraitTypeInfoReader : public DataReaderEx<Config::UnitTraitTypeInfo, UnitTraitTypeInfoReader> {
public:
    static constexpr const char* FileName = "UnitTraitTypeInfo.dat";
    UnitTraitTypeInfoReader() : DataReaderEx(FileName) {}
};

class CapsuleGongLueReader : public DataReaderEx<Config::CapsuleGongLue, CapsuleGongLueReader> {
public:
    static constexpr const char* FileName = "CapsuleGongLue.dat";
    CapsuleGongLueReader() : DataReaderEx(FileName) {}
};

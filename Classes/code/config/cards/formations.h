/*
 * Declares three tables and a plain reader for each. FormationTypeInfo holds the rules for filling
 * a formation, nested from slot to role limits and positions. FormationPositionInfo holds what a
 * screen shows of a formation, and its lattice entries name deploy indexes. FieldDeployIndexInfo
 * turns such an index into a side and a logical position. The readers supply only file names, so
 * following a link from one table to another is left to the caller.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// Formations: how many cards of which role each slot takes, how the screens
// show a formation, and where each deploy index lies on the field.
namespace Config {

// Caps one role kind within a slot; both numbers are bytes, so neither can exceed 255.
struct FormationTagLimitConfig {
    uint8_t kind = 0; // role kind
    uint8_t maximum = 0;
    template <class A> void fields(A& a) { a("kind", kind)("maximum", maximum); }
};

struct FormationDeployConfig {
    uint8_t position = 0;
    std::vector<uint8_t> tags; // accepted role kinds
    template <class A> void fields(A& a) { a("position", position)("tags", tags); }
};

// Holds three separate restrictions: a total, a cap per role kind and the kinds each position
// accepts. They are stored independently, so role caps of 2 and 2 can stand beside a total of 3.
struct FormationIndexConfig {
    uint8_t maximum = 0; // most cards of the slot
    std::vector<FormationTagLimitConfig> roleLimits;
    std::vector<FormationDeployConfig> positions;
    template <class A> void fields(A& a) { a("maximum", maximum)("roleLimits", roleLimits)("positions", positions); }
};

struct FormationTypeInfo {
    uint32_t id = 0;
    // A slot has no number of its own, so inserting or removing an entry renumbers those after it.
    std::vector<FormationIndexConfig> slots; // by slot index
    template <class A> void fields(A& a) { a("id", id)("slots", slots); }
};

// Joins a formation to the field: deployIndex is looked up in FieldDeployIndexInfoReader to get
// the side and logical position.
struct FormationLatticeInfo {
    uint32_t deployIndex = 0; // FieldDeployIndexInfo id
    uint32_t first = 0;
    uint32_t second = 0;
    template <class A> void fields(A& a) { a("deployIndex", deployIndex)("first", first)("second", second); }
};

// Wraps a single string so that the list elements have a fields template like the other nested
// records.
struct FormationEffectsIcon {
    ClientString icon;
    template <class A> void fields(A& a) { a("icon", icon); }
};

struct FormationPositionInfo {
    uint32_t id = 0;
    uint32_t name = 0;         // text ids
    uint32_t introduction = 0;
    uint32_t effects = 0;
    // Stored apart from the slot maximums in FormationTypeInfo; nothing here derives one from the
    // other.
    uint32_t cardLimit = 0;
    std::vector<FormationLatticeInfo> lattice;
    ClientString limitIcon;
    uint32_t damageGrade = 0;
    uint32_t defenseGrade = 0;
    uint32_t cureGrade = 0;
    std::vector<FormationEffectsIcon> effectIcons;
    template <class A> void fields(A& a)
    {
        a("id", id)("name", name)("introduction", introduction)("effects", effects)("cardLimit", cardLimit)(
            "lattice", lattice)("limitIcon", limitIcon)("damageGrade", damageGrade)("defenseGrade", defenseGrade)(
            "cureGrade", cureGrade)("effectIcons", effectIcons);
    }
};

struct FieldDeployIndexInfo {
    // The deploy index is itself the record id, so getItem finds it without a scan.
    uint32_t id = 0; // deploy index
    uint16_t side = 0;
    uint16_t logicalPosition = 0;
    template <class A> void fields(A& a) { a("id", id)("side", side)("logicalPosition", logicalPosition); }
};

} // namespace Config

class FormationTypeInfoReader : public DataReaderEx<Config::FormationTypeInfo, FormationTypeInfoReader> {
public:
    static constexpr const char* FileName = "FormationTypeInfo.dat";
    FormationTypeInfoReader() : DataReaderEx(FileName) {}
};

class FormationPositionInfoReader : public DataReaderEx<Config::FormationPositionInfo, FormationPositionInfoReader> {
public:
    static constexpr const char* FileName = "FormationPositionInfo.dat";
    FormationPositionInfoReader() : DataReaderEx(FileName) {}
};

class FieldDeployIndexInfoReader : public DataReaderEx<Config::FieldDeployIndexInfo, FieldDeployIndexInfoReader> {
public:
    static constexpr const char* FileName = "FieldDeployIndexInfo.dat";
    FieldDeployIndexInfoReader() : DataReaderEx(FileName) {}
};

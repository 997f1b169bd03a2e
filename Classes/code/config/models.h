#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// Where grid cells sit on the screen, and how units and buildings look.
namespace Config {

struct battleResolution {
    uint32_t id = 0;
    uint32_t first = 0;  // not read by the client
    uint32_t second = 0; // not read by the client
    uint32_t originX = 0;
    uint32_t originY = 0;
    uint32_t columnStep = 0;
    uint32_t rowStep = 0; // rows go down the screen
    uint32_t layoutKind = 0; // 0 battle positions, 1 formation positions
    template <class A> void fields(A& a)
    {
        a("id", id)("first", first)("second", second)("originX", originX)("originY", originY);
        a("columnStep", columnStep)("rowStep", rowStep)("layoutKind", layoutKind);
    }
};

struct ModelParamInfo {
    uint32_t key = 0;
    uint32_t value = 0;
    template <class A> void fields(A& a) { a("key", key)("value", value); }
};

struct roleModelInfo {
    uint32_t id = 0;
    ClientString firstName;
    ClientString skeleton; // armature name; its skeleton file adds ".xml"
    ClientString atlas;    // ".plist" base name
    ClientString texture;  // after its first "__": a scale in hundredths
    uint32_t scale = 0;    // percent
    uint32_t height = 0;   // at scale 100
    uint32_t width = 0;    // at scale 100
    std::vector<ModelParamInfo> params;
    ClientString headPicture;
    template <class A> void fields(A& a)
    {
        a("id", id)("firstName", firstName)("skeleton", skeleton)("atlas", atlas)("texture", texture);
        a("scale", scale)("height", height)("width", width)("params", params)("headPicture", headPicture);
    }

    // The value of the first parameter with this key; 0 when none.
    uint32_t param(uint32_t key) const;
};

} // namespace Config

class battleResolutionReader : public DataReaderEx<Config::battleResolution, battleResolutionReader> {
public:
    static constexpr const char* FileName = "battleResolution.dat";
    battleResolutionReader() : DataReaderEx(FileName) {}

    int initial() override;
    // The screen position of grid cell (column, row) in a layout; x and y stay
    // untouched when no record serves the layout kind.
    void getGridPos(int column, int row, int& x, int& y, int layoutKind);
    // The same with three empty columns between the camps: columns 2 and up
    // move three steps right. The camp is not read.
    void getGridPosByCampAndSize(int column, int row, int& x, int& y, int layoutKind, bool camp = false);

protected:
    void clearIndexes() override { m_byLayout.clear(); }

private:
    Pointer recordOfLayout(int layoutKind);

    std::map<int32_t, int32_t> m_byLayout; // layout kind -> record id; the largest id wins
};

class RoleModelInfoReader : public DataReaderEx<Config::roleModelInfo, RoleModelInfoReader> {
public:
    static constexpr const char* FileName = "roleModelInfo.dat";
    RoleModelInfoReader() : DataReaderEx(FileName) {}
};

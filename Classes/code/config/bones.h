#pragma once
#include <cstdint>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// Names behind the numbers scripts use for armatures: an action names an
// animation, a bone entry lists candidate bone names in order of preference.
namespace Config {

struct charAction {
    uint32_t id = 0;
    ClientString animation;
    template <class A> void fields(A& a) { a("id", id)("animation", animation); }
};

struct boneInfo {
    uint32_t id = 0;
    std::vector<ClientString> names;
    template <class A> void fields(A& a) { a("id", id)("names", names); }
};

} // namespace Config

class charActionReader : public DataReaderEx<Config::charAction, charActionReader> {
public:
    static constexpr const char* FileName = "charAction.dat";
    charActionReader() : DataReaderEx(FileName) {}
};

class boneInfoReader : public DataReaderEx<Config::boneInfo, boneInfoReader> {
public:
    static constexpr const char* FileName = "boneInfo.dat";
    boneInfoReader() : DataReaderEx(FileName) {}
};

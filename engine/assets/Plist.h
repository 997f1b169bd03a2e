#pragma once
// Property lists in their XML form: dict, array, string, integer, real,
// true/false, data and date. Parsing never throws; a malformed document
// answers false with an error text.
#include <map>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class PlistValue {
public:
    enum Type { NONE, STRING, INTEGER, REAL, BOOLEAN, DICT, ARRAY };
    Type type = NONE;
    std::string text;  // string, data, date, and the literal of numbers
    double number = 0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<std::string> keyOrder;  // dict keys in document order
    std::vector<PlistValue> array;

    bool isDict() const { return type == DICT; }
    // Member of a dict, or an empty value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const { return dict.count(key) > 0; }
    std::string asString() const;
    int asInt() const;
    float asFloat() const;
    bool asBool() const;
};

// "{x,y}" and "{{x,y},{w,h}}" texts, as atlases write them.
Point pointFromString(const std::string& s);
Size sizeFromString(const std::string& s);
Rect rectFromString(const std::string& s);

// Parses plist XML text.
bool parsePlist(const std::string& xml, PlistValue& out, std::string& error);
// Reads the file through FileUtils (search paths) and parses it.
bool parsePlistFile(const std::string& path, PlistValue& out, std::string& error);

}  // namespace engine

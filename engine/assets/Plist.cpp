// The XML property-list parser and the value accessors, including the "{x,y}" point,
// size and rectangle texts.
#include "engine/assets/Plist.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/assets/XmlText.h"

namespace engine {
namespace {
// Turns plist XML into a tree of PlistValue nodes and reads typed values back out of it. Control
// runs from parsePlistFile to parsePlist, then down through parseNode and parseDict, which call
// each other once per nested dict and pass the depth and one shared error text along. The first
// failure unwinds the whole descent as false, and the output may then hold a partly filled tree.
// Leaves keep their text, so the accessors convert only when asked. A failed lookup yields the
// shared kEmpty, whose accessors give "", 0 or false.
const PlistValue kEmpty;
constexpr int kMaxDepth = 64;  // nesting beyond this is refused, not recursed into

bool parseNode(const tinyxml2::XMLElement* e, PlistValue& out, std::string& err, int depth);

// Children are taken in pairs, a key element and then the sibling after it as its value. Values
// are parsed one level deeper than the dict itself.
bool parseDict(const tinyxml2::XMLElement* e, PlistValue& out, std::string& err, int depth) {
    out.type = PlistValue::DICT;
    for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
        if (std::strcmp(k->Name(), "key") != 0) {
            err = "plist: dict entry without a key";
            return false;
        }
        const tinyxml2::XMLElement* v = k->NextSiblingElement();
        if (!v) {
            err = "plist: key without a value";
            return false;
        }
        std::string key = k->GetText() ? k->GetText() : "";
        PlistValue val;
        if (!parseNode(v, val, err, depth + 1)) return false;
        // This test must come before the assignment below, which creates the entry. A repeated key
        // keeps its first position but takes the last value: keys a, b, a give the order a, b with
        // the third value under a.
        if (!out.dict.count(key)) out.keyOrder.push_back(key);
        out.dict[key] = std::move(val);
        // Stepping onto the value lets the loop's own advance land on the next key.
        k = v;
    }
    return true;
}

bool parseNode(const tinyxml2::XMLElement* e, PlistValue& out, std::string& err, int depth) {
    // The root has depth 0, so depth 64 still parses and 65 is refused, scalars included.
    if (depth > kMaxDepth) {
        err = "plist: nesting too deep";
        return false;
    }
    const std::string tag = e->Name();
    const char* text = e->GetText();
    if (tag == "dict") return parseDict(e, out, err, depth);
    if (tag == "array") {
        out.type = PlistValue::ARRAY;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PlistValue v;
            if (!parseNode(c, v, err, depth + 1)) return false;
            out.array.push_back(std::move(v));
        }
        return true;
    }
    if (tag == "string" || tag == "data" || tag == "date") {
        out.type = PlistValue::STRING;
        out.text = text ? text : "";
        return true;
    }
    if (tag == "integer" || tag == "real") {
        out.type = tag == "integer" ? PlistValue::INTEGER : PlistValue::REAL;
        out.text = text ? text : "0";
        // An integer too large for a double loses digits here, while text keeps the literal as
        // written.
        out.number = strtod(out.text.c_str(), nullptr);
        return true;
    }
    if (tag == "true" || tag == "false") {
        out.type = PlistValue::BOOLEAN;
        out.boolean = tag == "true";
        return true;
    }
    err = "plist: unknown element <" + tag + ">";
    return false;
}

// Numbers in a "{..}" text, in order.
std::vector<float> numbersIn(const std::string& s) {
    // Whatever cannot start a number acts as a separator, so "{{2,3},{40,50}}" gives 2, 3, 40, 50
    // whatever the nesting of the braces.
    std::vector<float> v;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float f = strtof(p, &end);
            // A lone sign or dot converts to nothing and leaves end at p; without the step forward
            // the loop would never finish.
            if (end == p) {
                ++p;
                continue;
            }
            v.push_back(f);
            p = end;
        } else {
            ++p;
        }
    }
    return v;
}
}  // namespace

// Returning kEmpty instead of failing lets lookups be chained through missing members, and through
// values that are not dicts.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    auto it = dict.find(key);
    return it == dict.end() ? kEmpty : it->second;
}

std::string PlistValue::asString() const {
    if (type == BOOLEAN) return boolean ? "true" : "false";
    return text;
}

// Numbers beyond int's range give its nearest end; NaN gives 0.
static int clampToInt(double v) {
    // NaN fails both range tests below, and casting it to int is undefined.
    if (std::isnan(v)) return 0;
    if (v >= (double)std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v <= (double)std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return (int)v;
}

// Strings are read as leading base-ten digits, so "3.9" gives 3; a real of -3.9 is cut toward zero
// to -3.
int PlistValue::asInt() const {
    if (type == BOOLEAN) return boolean ? 1 : 0;
    if (type == STRING) return clampToInt((double)strtoll(text.c_str(), nullptr, 10));
    return clampToInt(number);
}

float PlistValue::asFloat() const {
    if (type == STRING) return (float)atof(text.c_str());
    if (type == BOOLEAN) return boolean ? 1.f : 0.f;
    return (float)number;
}

bool PlistValue::asBool() const {
    if (type == BOOLEAN) return boolean;
    // Only these exact spellings count as true; "yes" or "True" gives false.
    if (type == STRING) return text == "true" || text == "1" || text == "YES";
    return number != 0;
}

Point pointFromString(const std::string& s) {
    auto v = numbersIn(s);
    return v.size() >= 2 ? Point(v[0], v[1]) : Point();
}

Size sizeFromString(const std::string& s) {
    auto v = numbersIn(s);
    return v.size() >= 2 ? Size(v[0], v[1]) : Size();
}

Rect rectFromString(const std::string& s) {
    auto v = numbersIn(s);
    return v.size() >= 4 ? Rect(v[0], v[1], v[2], v[3]) : Rect();
}

bool parsePlist(const std::string& xml, PlistValue& out, std::string& error) {
    // Clears what an earlier parse left, since parseDict and parseNode only add to the containers.
    out = PlistValue();
    XmlDocument doc;
    if (!parseXmlText(doc, xml)) {
        error = "plist: " + xmlErrorText(doc);
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        error = "plist: empty document";
        return false;
    }
    // The plist wrapper is optional: a bare dict as root is accepted too. Inside a wrapper only
    // the first child element is read.
    if (std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) {
        error = "plist: no content";
        return false;
    }
    return parseNode(root, out, error, 0);
}

bool parsePlistFile(const std::string& path, PlistValue& out, std::string& error) {
    std::vector<unsigned char> data;
    if (!FileUtils::getInstance()->getFileData(path, data)) {
        error = "plist: cannot read " + path;
        return false;
    }
    // NUL bytes would cut the text short; the parser refuses what remains broken.
    return parsePlist(std::string(data.begin(), data.end()), out, error);
}

}  // namespace engine

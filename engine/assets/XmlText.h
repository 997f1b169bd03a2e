#pragma once
// XML texts through TinyXML-2. Element texts collapse their white space (runs
// become one blank, the ends are trimmed) and attribute values keep theirs, as
// the files we read were written for.
#include <tinyxml2.h>

#include <string>

namespace engine {

// A document with the white-space handling above.
class XmlDocument : public tinyxml2::XMLDocument {
public:
    XmlDocument() : tinyxml2::XMLDocument(true, tinyxml2::COLLAPSE_WHITESPACE) {}
};

// Parses text as UTF-8 into doc; false when the parser reports an error.
bool parseXmlText(tinyxml2::XMLDocument& doc, const std::string& text);

// Reads the whole file and parses it; false when it cannot be read or does not parse.
bool loadXmlFile(tinyxml2::XMLDocument& doc, const std::string& path);

// The parser's error text for a failed parse.
std::string xmlErrorText(const tinyxml2::XMLDocument& doc);

}  // namespace engine

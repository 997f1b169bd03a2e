// Parsing an XML text or file through TinyXML on a NUL-padded copy.
#include "engine/assets/XmlText.h"

#include <tinyxml2.h>

#include <fstream>
#include <iterator>

namespace engine {

bool parseXmlText(tinyxml2::XMLDocument& doc, const std::string& text) {
    // The parser takes the length, so a text that ends inside a UTF-8
    // sequence is never read past its end.
    return doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
}

bool loadXmlFile(tinyxml2::XMLDocument& doc, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseXmlText(doc, text);
}

std::string xmlErrorText(const tinyxml2::XMLDocument& doc) {
    const char* text = doc.ErrorStr();
    return text ? text : "";
}

}  // namespace engine

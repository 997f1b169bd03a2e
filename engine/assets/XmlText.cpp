// Parsing an XML text or file through TinyXML on a NUL-padded copy.
#include "engine/assets/XmlText.h"

#include <tinyxml.h>

#include <fstream>
#include <iterator>

namespace engine {

namespace {
// Longer than the longest UTF-8 step, so a step from the last byte lands on a NUL.
constexpr size_t kTailPadding = 8;
}  // namespace

bool parseXmlText(TiXmlDocument& doc, const std::string& text) {
    std::string padded;
    padded.reserve(text.size() + kTailPadding);
    padded.assign(text);
    padded.append(kTailPadding, '\0');
    doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !doc.Error();
}

bool loadXmlFile(TiXmlDocument& doc, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseXmlText(doc, text);
}

}  // namespace engine

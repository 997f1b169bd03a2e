#pragma once
// XML texts through TinyXML. TinyXML steps over a UTF-8 sequence by the length its
// lead byte announces, so a text that ends inside one is read past its end; parsing
// a copy followed by a few NUL bytes keeps every step inside the buffer.
#include <string>

class TiXmlDocument;

namespace engine {

// Parses text as UTF-8 into doc; false when TinyXML reports an error.
bool parseXmlText(TiXmlDocument& doc, const std::string& text);

// Reads the whole file and parses it; false when it cannot be read or does not parse.
bool loadXmlFile(TiXmlDocument& doc, const std::string& path);

}  // namespace engine

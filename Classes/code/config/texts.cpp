// The string table: parsing texts into segments and placeholders, cutting references,
// and the lookups of the current language's text.
#include "config/texts.h"

uint32_t g_LanguageType = 0;

namespace {

// Removes every reference "open … close" of one kind from the segment list;
// the pieces before and after each reference become segments of their own.
void cutReferences(std::vector<std::string>& segs, const char* open, const char* close)
{
    for (size_t i = 0; i < segs.size(); ++i) {
        size_t o = segs[i].find(open);
        size_t c = segs[i].find(close);
        if (o == std::string::npos || c == std::string::npos) continue;
        std::string before = segs[i].substr(0, o);
        std::string after = segs[i].substr(c + 2);
        segs[i] = std::move(before);
        segs.insert(segs.begin() + long(i) + 1, std::move(after));
    }
}

const std::string* currentText(const Config::StringTableInfo& rec)
{
    if (g_LanguageType >= rec.texts.size()) return nullptr;
    return &rec.texts[g_LanguageType].str();
}

} // namespace

StringTableInfoReader::StringInfo StringTableInfoReader::parseText(const std::string& text)
{
    StringInfo info;
    std::string rest = text;
    // "#$" and one character: an argument placeholder. A "#$" at the very end
    // has no character and stays in the text.
    size_t p = rest.find("#$");
    while (p != std::string::npos && p + 2 < rest.size()) {
        info.segments.push_back(rest.substr(0, p));
        info.argNums.push_back(uint8_t(uint8_t(rest[p + 2]) - 48));
        rest.erase(0, p + 3);
        p = rest.find("#$");
    }
    // Line breaks only in the text behind the last placeholder.
    for (size_t b = rest.find("$#"); b != std::string::npos; b = rest.find("$#")) rest.replace(b, 2, "\n");
    info.segments.push_back(std::move(rest));

    cutReferences(info.segments, "#{", "}#");
    cutReferences(info.segments, "#[", "]#");
    cutReferences(info.segments, "#(", ")#");

    for (const auto& s : info.segments) info.joined += s;
    return info;
}

bool StringTableInfoReader::extendedInitial(bool fallback)
{
    if (!loadFromFile(fileName(), fallback)) return false;
    m_index.clear();
    for (const auto& rec : records()) {
        const std::string* text = currentText(rec);
        if (text) m_index[rec.id] = parseText(*text);
    }
    return true;
}

int StringTableInfoReader::initial()
{
    extendedInitial(false);
    return 0;
}

const StringTableInfoReader::StringInfo* StringTableInfoReader::findStringInfo(int id) const
{
    auto it = m_index.find(uint32_t(id));
    return it == m_index.end() ? nullptr : &it->second;
}

const char* StringTableInfoReader::GetStringInfo(int id)
{
    // Each id keeps its own joined text, so two results can be held at once;
    // both stay valid until the next load.
    const StringInfo* info = findStringInfo(id);
    return info ? info->joined.c_str() : "";
}

template <class Args> std::string StringTableInfoReader::withArgs(int id, const Args& args)
{
    std::string out;
    const StringInfo* info = findStringInfo(id);
    if (!info) return out;
    for (size_t i = 0; i < info->segments.size(); ++i) {
        out += info->segments[i];
        if (i < info->argNums.size()) {
            size_t n = info->argNums[i];
            // Arguments (player names among them) go in verbatim, never parsed.
            if (n >= 1 && n <= args.size() && args[n - 1]) out += args[n - 1];
        }
    }
    return out;
}

namespace {
// A std::string argument is always present; lets one loop serve both forms.
struct StringArgs {
    const std::vector<std::string>& v;
    size_t size() const { return v.size(); }
    const char* operator[](size_t i) const { return v[i].c_str(); }
};
} // namespace

std::string StringTableInfoReader::GetStringInfo(int id, const std::vector<std::string>& args)
{
    return withArgs(id, StringArgs{args});
}

std::string StringTableInfoReader::GetStringInfo(int id, const std::vector<const char*>& args)
{
    return withArgs(id, args);
}

void StringTableInfoReader::GetStringVector(int id, std::vector<std::string>& out)
{
    const StringInfo* info = findStringInfo(id);
    if (info) out.insert(out.end(), info->segments.begin(), info->segments.end());
}

std::string StringTableInfoReader::reference(int id, const char* open, const char* close)
{
    m_textBuffer.clear();
    auto rec = getItem(uint32_t(id), true);
    const std::string* text = rec ? currentText(*rec) : nullptr;
    if (text) {
        size_t o = text->find(open);
        size_t c = text->find(close);
        if (o != std::string::npos && c != std::string::npos && c >= o + 2) m_textBuffer = text->substr(o + 2, c - o - 2);
    }
    return m_textBuffer;
}

std::string StringTableInfoReader::GetCardID(int id)
{
    return reference(id, "#{", "}#");
}

std::string StringTableInfoReader::GetShowEquipID(int id)
{
    return reference(id, "#[", "]#");
}

std::string StringTableInfoReader::GetFundID(int id)
{
    return reference(id, "#(", ")#");
}

bool ClientShowInfoReader::extendedInitial(bool fallback)
{
    if (!loadFromFile(fileName(), fallback)) return false;
    rebuildNameIndex(records());
    return true;
}

int ClientShowInfoReader::initial()
{
    extendedInitial(false);
    return 0;
}

std::string ClientShowInfoReader::getClientShowStr(const char* name, const std::vector<std::string>& args)
{
    auto rec = getItemFromName(name);
    StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
    if (!rec || !strings) return std::string();
    return strings->GetStringInfo(int(rec->textId), args);
}

int ClientHintInfoReader::initial()
{
    DataReaderEx::initial();
    rebuildNameIndex(records());
    return 0;
}

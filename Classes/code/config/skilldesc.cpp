// Skill description texts: server parameter values read by their kind, filled into the
// template's "{id}" references at the skill's level.
#include "config/skilldesc.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "config/ConfigHost.h"
#include "config/reader/LoadingCourse.h"
#include "config/skills.h"
#include "config/texts.h"
#include "framework/stream/Exceptions.h"
#include "framework/util/StringSplit.h"

namespace {

// Toward zero, held at the 32-bit ends; a NaN counts as 0.
int32_t truncateToInt32(double v)
{
    // Tested first because a NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    // Both ends are exact as doubles and are tested before the cast, since casting an out-of-range
    // double is undefined. Within them the fraction is dropped: -2.7 gives -2.
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

using Tarvik::reader;

// The plain value of a parameter as its kind reads it; false when the bytes
// do not hold exactly one value of that type.
template <class T> bool readValue(const Tarvik::TinyBinary& value, T& out)
{
    // Only the out-of-bound exception becomes false; any other passes on to the caller.
    try {
        value >> out;
        return true;
    } catch (const Tarvik::OutOfBoundException&) {
        return false;
    }
}

} // namespace

std::string BinaryParamConfigInfoReader::computeBinaryParamValue(int param, int level,
                                                                 const Tarvik::TinyBinary& value, bool expression)
{
    Pointer info = getItem(uint32_t(param));
    if (!info) return std::string();
    const std::string unreadable = "??";
    // May be null. Expressions are then not evaluated and count as 0, and the modify step is
    // skipped.
    Config::FormulaSpace* space = Config::services().formulaSpace();
    int32_t working = 0;
    // The record's kind matters only for plain values; an expression is read as text whatever the
    // kind says.
    if (!expression) {
        switch (info->kind) {
        case Config::BinaryParamConfigInfo::INT32: {
            int v = 0;
            if (!readValue(value, v)) return unreadable;
            working = v;
            break;
        }
        case Config::BinaryParamConfigInfo::UINT32: {
            unsigned int v = 0;
            if (!readValue(value, v)) return unreadable;
            // For example, 4294967295 shows as -1.
            working = static_cast<int32_t>(v); // 2^31 and above show negative
            break;
        }
        case Config::BinaryParamConfigInfo::UINT16: {
            unsigned short v = 0;
            if (!readValue(value, v)) return unreadable;
            working = v;
            break;
        }
        case Config::BinaryParamConfigInfo::TEXT: {
            std::string text;
            if (!readValue(value, text)) return unreadable;
            // Returned as it stands, so texts never go through the modify step below.
            return text;
        }
        default: return "?";
        }
    } else {
        std::string statements;
        if (!readValue(value, statements)) return unreadable;
        if (space) {
            double result = 0;
            // The level is put in front as a local the statements can read: at level 3 the chunk
            // starts with "local level=3;". A non-zero return means failure.
            if (space->evaluateNumber("local level=" + std::to_string(level) + ";" + statements, result) != 0)
                return unreadable;
            working = truncateToInt32(result);
        }
    }
    SkillDescParamModifyReadr* modifies = reader<SkillDescParamModifyReadr>();
    // The modify record shares the parameter's id; without one the value is shown unchanged.
    SkillDescParamModifyReadr::Pointer modify = modifies ? modifies->getItem(uint32_t(param)) : nullptr;
    if (modify && space) {
        Config::FormulaSpace::Value v;
        std::string chunk = "local paramValue=" + std::to_string(working) + ";" + modify->expression.str();
        // A text result replaces the number altogether and a numeric one is truncated again, so
        // 2.5 shows as 2. On failure, or with a result of another type, the value from before this
        // step stays.
        if (space->evaluateSimple(chunk, v) == 0) {
            if (v.type == Config::FormulaSpace::Value::TEXT) return v.text;
            if (v.type == Config::FormulaSpace::Value::NUMBER) working = truncateToInt32(v.number);
        }
    }
    return std::to_string(working);
}

int SkillDescReader::initial()
{
    // The old templates go before the file is opened, so a failed load leaves none of them behind.
    m_texts.clear();
    clearData();
    ++Config::GlobalDatCount;
    // Declared before the records, and so destroyed after them, because their texts can point into
    // this buffer.
    Tarvik::TextBuffer texts;
    std::vector<Config::SkillDesc> decoded;
    try {
        std::unique_ptr<Tarvik::DataReaderFileLoadingCourse<Config::SkillDesc>> course;
        Tarvik::DataReaderFileLoadingCourse<Config::SkillDesc>::create(course, decoded, texts,
                                                                       Config::GetConfigFullPath(fileName()));
        // Each call decodes one record, until it returns false or throws.
        while (course->loadNextOne()) {
        }
    } catch (const Tarvik::OutOfBoundException&) {
        // A missing file, a short count, damage or trailing data: what was
        // decoded stays, and nothing is reported.
    }
    // The templates are copied into strings of their own, as the buffer ends with this function.
    // Only the language set at load time is kept, so another language needs a new load. A record
    // with too few texts is passed over: language 2 needs at least three.
    for (const Config::SkillDesc& rec : decoded)
        if (::g_LanguageType < rec.texts.size()) m_texts[rec.id] = rec.texts[::g_LanguageType].str();
    return 0;
}

const std::string* SkillDescReader::templateText(uint32_t id) const
{
    auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : &it->second;
}

const char* SkillDescReader::getSkillDesc(int skill, int level)
{
    // The buffer is shared by all calls, so text returned earlier is overwritten from here on.
    m_buffer.clear();
    SkillInfoReader* skills = reader<SkillInfoReader>();
    SkillInfoReader::Pointer info = skills ? skills->getItem(uint32_t(skill)) : nullptr;
    // The sign is tested before the conversion to an unsigned id, which would turn -1 into
    // 4294967295.
    if (!info || info->description < 0) return m_buffer.c_str();
    const std::string* text = templateText(uint32_t(info->description));
    if (!text) return m_buffer.c_str();
    // Copied: a formula script may reload the tables mid-way.
    const std::string source = *text;
    std::vector<std::string> pieces;
    // Every piece after the first starts inside a reference: "Deals {12}% damage" splits into
    // "Deals " and "12}% damage". If parameter 12 shows as 30, the pieces add up to "Deals 30%
    // damage".
    Tarvik::splitString(source, pieces, "{");
    for (const std::string& piece : pieces) appendPiece(piece, skill, level);
    return m_buffer.c_str();
}

void SkillDescReader::appendPiece(const std::string& piece, int skill, int level)
{
    std::vector<std::string> parts;
    Tarvik::splitString(piece, parts, "}");
    // Without a "}" the piece is plain text, such as what stands before the first reference.
    if (parts.size() == 1) {
        m_buffer += parts[0];
        return;
    }
    // Any other count than an id and the text after it adds nothing to the description.
    if (parts.size() != 2) return;
    int param = std::atoi(parts[0].c_str());
    BinaryParamConfigInfoReader* params = reader<BinaryParamConfigInfoReader>();
    // Returning here or below leaves out the text behind the reference too, up to the next "{".
    if (!params || !params->getItem(uint32_t(param))) return;
    Config::CompetitionBinaryContent content;
    // The host supplies the parameter's content for this skill and level; its kind decides whether
    // the value is computed as an expression or read plainly.
    if (!Config::services().skillServerParamContent(skill, param, level, content)) return;
    std::string shown = params->computeBinaryParamValue(param, level, content.value,
                                                        content.kind == Config::CompetitionBinaryContent::EXPRESSION);
    m_buffer += shown;
    m_buffer += parts[1];
}

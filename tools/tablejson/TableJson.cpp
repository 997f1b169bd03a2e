// The record sink that writes a table's records as JSON values and the source that
// reads them back, in the array or the named-object form.
#include "TableJson.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Config {
namespace Codec {

void JsonRecordSink::beginRecord()
{
    open(m_names ? Json::object() : Json::array());
}

void JsonRecordSink::endRecord()
{
    close();
}

void JsonRecordSink::beginList()
{
    open(Json::array());
}

void JsonRecordSink::endList()
{
    close();
}

void JsonRecordSink::open(Json container)
{
    // The name counts only when the parent is a record in the names form.
    m_open.push_back(Open{std::move(container), m_field});
}

void JsonRecordSink::close()
{
    // The container is moved out and popped first, so that back() below is its parent. With no
    // parent left it was a whole record and goes to the results.
    Open top = std::move(m_open.back());
    m_open.pop_back();
    if (m_open.empty()) {
        m_records.push_back(std::move(top.value));
        return;
    }
    Json& parent = m_open.back().value;
    // Uses the name saved by open(), since the fields inside the container have overwritten
    // m_field by now.
    if (parent.is_object()) parent[top.name] = std::move(top.value);
    else parent.push_back(std::move(top.value));
}

namespace {

std::string nonFiniteText(float v)
{
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // Copying the bits keeps the NaN's sign and payload, which a plain "nan" would lose:
    // 0x7fc00000 becomes "nan:0x7fc00000".
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char text[24];
    std::snprintf(text, sizeof text, "nan:0x%08x", unsigned(bits));
    return text;
}

bool parseNonFinite(const std::string& text, float& out)
{
    if (text == "inf" || text == "-inf") {
        out = text[0] == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    unsigned bits = 0;
    int used = 0;
    // 14 is the six characters of "nan:0x" plus eight digits.
    if (text.size() != 14 || std::sscanf(text.c_str(), "nan:0x%8x%n", &bits, &used) != 1 || used != 14) return false;
    // sscanf also takes blanks, a sign or a second 0x within the eight characters, so each one is
    // checked here.
    for (size_t i = 6; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    uint32_t b = bits;
    std::memcpy(&out, &b, sizeof out);
    // Refuses bits that are no NaN: 3f800000 is 1.0 and has to be written as a number.
    return std::isnan(out);
}

} // namespace

void JsonRecordSink::real(float v)
{
    // Finite floats widen to double exactly and print back in nine digits.
    if (std::isfinite(v)) add(Json(double(v)));
    else add(Json(nonFiniteText(v)));
}

void JsonRecordSink::add(Json v)
{
    // Needs an open container. Inside a list the parent is an array even in the names form, so the
    // value is appended and m_field is ignored.
    Json& parent = m_open.back().value;
    if (parent.is_object()) parent[m_field] = std::move(v);
    else parent.push_back(std::move(v));
}

bool JsonRecordSource::nextRecord()
{
    if (m_next >= m_records.size()) return false;
    m_current = &m_records[m_next++];
    // Drops frames left over from a record whose reading was broken off by an exception.
    m_frames.clear();
    return true;
}

void JsonRecordSource::beginRecord()
{
    const Json& j = m_frames.empty() ? *m_current : take();
    // Starts with the outer field's name, so that an error before the first field() call still
    // says where it happened.
    const char* name = m_frames.empty() ? nullptr : m_frames.back().name;
    if (!j.is_array() && !j.is_object()) throw JsonError("a record must be an array or an object");
    m_frames.push_back(Frame{&j, false, 0, name});
}

void JsonRecordSource::endRecord()
{
    const Frame& f = m_frames.back();
    // An array form must hold exactly the record's fields.
    if (f.value->is_array() && f.index != f.value->size()) throw JsonError("more values than the record has fields");
    m_frames.pop_back();
}

int64_t JsonRecordSource::integer(int64_t min, uint64_t max)
{
    const Json& j = take();
    if (!j.is_number()) fail("expected a number");
    if (j.is_number_float()) fail("expected an integer");
    // nlohmann stores a number without a minus sign as unsigned. One above the int64_t maximum, if
    // max allows it, is returned as the same 64 bits: 18446744073709551615 comes back as -1.
    if (j.is_number_unsigned()) {
        uint64_t x = j.get<uint64_t>();
        if (x > max) fail("integer out of range");
        return int64_t(x);
    }
    int64_t x = j.get<int64_t>();
    // The test x > 0 comes before the cast because a negative value turned unsigned would look
    // larger than max.
    if (x < min || (x > 0 && uint64_t(x) > max)) fail("integer out of range");
    return x;
}

float JsonRecordSource::real()
{
    const Json& j = take();
    if (j.is_string()) {
        float v;
        if (!parseNonFinite(j.get_ref<const std::string&>(), v)) fail("expected a number, \"inf\", \"-inf\" or \"nan:0x\" and 8 hex digits");
        return v;
    }
    if (!j.is_number()) fail("expected a number");
    // A finite double can be too large for a float: 1e39 becomes infinity here and is refused.
    const float v = float(j.get<double>());
    if (std::isinf(v)) fail("real out of range (an infinity is written \"inf\" or \"-inf\")");
    return v;
}

std::string JsonRecordSource::text()
{
    const Json& j = take();
    if (!j.is_string()) fail("expected a text");
    return j.get<std::string>();
}

size_t JsonRecordSource::beginList()
{
    const Json& j = take();
    if (!j.is_array()) fail("expected an array");
    // The list flag makes take() go by position, and the list's name is kept for error messages
    // about its elements.
    m_frames.push_back(Frame{&j, true, 0, m_frames.back().name});
    return j.size();
}

void JsonRecordSource::endList()
{
    m_frames.pop_back();
}

void JsonRecordSource::fail(const char* what)
{
    const char* name = m_frames.empty() ? nullptr : m_frames.back().name;
    throw JsonError(std::string("field '") + (name ? name : "?") + "': " + what);
}

const Json& JsonRecordSource::take()
{
    Frame& f = m_frames.back();
    // A record in object form is looked up by name, so its members may come in any order; arrays
    // and lists are read by index, which moves on with each value.
    if (!f.list && f.value->is_object()) {
        auto it = f.value->find(f.name ? f.name : "");
        if (it == f.value->end()) fail("missing");
        return *it;
    }
    if (f.index >= f.value->size()) fail(f.list ? "internal: list overrun" : "missing (too few values)");
    return (*f.value)[f.index++];
}

bool dumpTable(const TableCodec& codec, const std::vector<char>& bytes, bool names, std::vector<Json>& out,
               std::string& error)
{
    JsonRecordSink sink(names);
    bool ok = codec.dump(bytes, sink, error);
    // Runs even when the dump failed, so the caller also gets the records completed before the
    // error.
    for (auto& r : sink.records()) out.push_back(std::move(r));
    return ok;
}

std::string generateTable(const TableCodec& codec, const std::vector<Json>& records)
{
    // The source refers to the records without copying them. Values it cannot accept are thrown as
    // JsonError, unlike dumpTable, which reports through its result and error.
    JsonRecordSource source(records);
    return codec.generate(source);
}

} // namespace Codec
} // namespace Config

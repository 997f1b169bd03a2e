#pragma once
#include <string>
#include <vector>

#include "JsonText.h"
#include "config/catalogue.h"
#include "config/codec/FieldStream.h"

// The readable form of a table that the table tools print and read: one JSON
// value per record, an array of field values in file order (or, with names,
// an object keyed by field name). Vectors and nested records are arrays (or
// objects with names); raw bytes are texts. JSON has no NaN or infinity: those
// reals are the texts "inf", "-inf" and "nan:0xXXXXXXXX" (the NaN's 32 bits in
// hexadecimal, sign and payload kept), and read back to the same bits.
namespace Config {
namespace Codec {

// Builds one JSON value per record.
class JsonRecordSink : public FieldSink {
public:
    explicit JsonRecordSink(bool names) : m_names(names) {}

    void beginRecord() override;
    void endRecord() override;
    void field(const char* name) override { m_field = name; }
    void integer(int64_t v) override { add(Json(v)); }
    void real(float v) override;
    void text(const std::string& v) override { add(Json(v)); }
    void beginList() override;
    void endList() override;

    std::vector<Json>& records() { return m_records; }

private:
    void add(Json v);
    void open(Json container);
    void close();

    bool m_names;
    const char* m_field = "";
    std::vector<Json> m_records;
    // The open containers, each with the field name it was opened under.
    struct Open {
        Json value;
        std::string name;
    };
    std::vector<Open> m_open;
};

// Reads records from JSON values; failures are JsonError "field 'name': what".
class JsonRecordSource : public FieldSource {
public:
    explicit JsonRecordSource(const std::vector<Json>& records) : m_records(records) {}

    bool nextRecord() override;
    void beginRecord() override;
    void endRecord() override;
    void field(const char* name) override { m_frames.back().name = name; }
    int64_t integer(int64_t min, uint64_t max) override;
    float real() override;
    std::string text() override;
    size_t beginList() override;
    void endList() override;
    [[noreturn]] void fail(const char* what) override;

private:
    const Json& take();

    struct Frame {
        const Json* value;
        bool list;
        size_t index;
        const char* name;
    };
    const std::vector<Json>& m_records;
    size_t m_next = 0;
    const Json* m_current = nullptr;
    std::vector<Frame> m_frames;
};

// A whole table through its codec.
bool dumpTable(const TableCodec& codec, const std::vector<char>& bytes, bool names, std::vector<Json>& out,
               std::string& error);
std::string generateTable(const TableCodec& codec, const std::vector<Json>& records);

template <class T> Json recordToJson(const T& rec, bool names)
{
    JsonRecordSink sink(names);
    recordToSink(rec, sink);
    return sink.records().front();
}

template <class T> T recordFromJson(const Json& j)
{
    std::vector<Json> one{j};
    JsonRecordSource source(one);
    source.nextRecord();
    return recordFromSource<T>(source);
}

} // namespace Codec
} // namespace Config

#pragma once
// One log record packed for the shared buffer: u32 total size (this word
// included), u8 content type (1 text, 2 binary), file name and directory as
// NUL-ended texts, i32 level, then the NUL-ended message of a text record or
// the u32 length and bytes of a binary one. Reading and writing never pass
// the 32,768-byte limit; a fault prints one line to standard output.
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvik {

// The body of a binary record.
struct LogData {
    uint32_t length = 0;
    std::string bytes;
};

class LogTargetDescription {
public:
    static constexpr uint32_t kLimit = 32768;

    struct Record {
        uint8_t type = 0;
        std::string fileName;
        std::string directory;
        int32_t level = 0;
        std::string message;  // a text record's message
        LogData data;         // a binary record's body
    };

    LogTargetDescription();

    // Packs a record; false (and the texts of the fault) when it does not fit.
    bool pack(const Record& record);
    const char* bytes() const { return m_buffer.data(); }
    uint32_t size() const { return m_size; }

    // Reads a packed record back; false on a cut or over-limit record.
    bool unpack(const char* bytes, uint32_t size, Record& out);

private:
    bool fits(uint32_t n, const char* operation);
    bool writeData(const void* from, uint32_t n);
    bool readData(void* to, uint32_t n);
    bool skipData(uint32_t n);
    bool readString(std::string& out, const char* failure);

    std::vector<char> m_buffer;
    uint32_t m_size = 0;   // bytes of the record (given, or written)
    uint32_t m_offset = 0; // the read or write position
};

} // namespace Tarvik

/*
 * Moves raw bytes and little-endian integers between the dictionary code and a file, a caller's
 * buffer or nowhere. The typed helpers all go through the virtual read and write, so a backend
 * supplies just those two. Each backend serves one direction and answers false to the other. The
 * file streams own their handle and close it on destruction, while the buffer streams only borrow
 * memory that must outlive them.
 */
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace Halvery {

// Where dictionaries and reports are read from and written to. A read or write that
// cannot be done whole fails and moves nothing past the end.
class BaseIOStream {
public:
    virtual ~BaseIOStream() = default;
    virtual bool read(void* data, size_t length) = 0;
    virtual bool write(const void* data, size_t length) = 0;

    bool readU8(uint8_t& v) { return read(&v, 1); }
    bool readU16(uint16_t& v);
    bool readU32(uint32_t& v);
    bool readI32(int32_t& v);
    bool writeU8(uint8_t v) { return write(&v, 1); }
    bool writeU16(uint16_t v);
    bool writeU32(uint32_t v);
};

class InputFromFile : public BaseIOStream {
public:
    explicit InputFromFile(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")) {}
    ~InputFromFile() override
    {
        if (m_file)
            std::fclose(m_file);
    }
    bool isOpen() const { return m_file != nullptr; }
    bool read(void* data, size_t length) override
    {
        // A file that did not open fails here too, even if the caller skipped isOpen().
        return m_file && std::fread(data, 1, length, m_file) == length;
    }
    bool write(const void*, size_t) override { return false; }

private:
    FILE* m_file;
};

class SaveToFile : public BaseIOStream {
public:
    // Opening for writing empties an existing file at once, so its old contents are lost even if
    // the export fails later.
    explicit SaveToFile(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")) {}
    ~SaveToFile() override { close(); }
    bool isOpen() const { return m_file != nullptr; }
    bool close()
    {
        // fclose flushes what is still buffered, so its result is the last word on whether the
        // data was written. Clearing the handle makes a second close, such as the destructor's, a
        // harmless success.
        bool ok = m_file == nullptr || std::fclose(m_file) == 0;
        m_file = nullptr;
        return ok;
    }
    bool read(void*, size_t) override { return false; }
    bool write(const void* data, size_t length) override
    {
        return m_file && std::fwrite(data, 1, length, m_file) == length;
    }

private:
    FILE* m_file;
};

class InputFromBuffer : public BaseIOStream {
public:
    InputFromBuffer(const uint8_t* data, size_t length) : m_data(data), m_length(length) {}
    bool read(void* data, size_t length) override;
    bool write(const void*, size_t) override { return false; }
    // m_at never passes m_length, so the unsigned difference cannot wrap.
    size_t remaining() const { return m_length - m_at; }

private:
    const uint8_t* m_data;
    size_t m_length;
    size_t m_at = 0;
};

class OutputToBuffer : public BaseIOStream {
public:
    OutputToBuffer(uint8_t* data, size_t capacity) : m_data(data), m_capacity(capacity) {}
    bool read(void*, size_t) override { return false; }
    bool write(const void* data, size_t length) override;
    size_t written() const { return m_at; }

private:
    uint8_t* m_data;
    size_t m_capacity;
    size_t m_at = 0;
};

// Accepts and discards every write, so code that has to write to a stream can run without keeping
// the output.
class VoidIOStream : public BaseIOStream {
public:
    bool read(void*, size_t) override { return false; }
    bool write(const void*, size_t) override { return true; }
};

} // namespace Halvery

#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
#include "config/reader/LoadingStreamer.h"
#include "config/reader/ReadArchive.h"
#include "framework/stream/Exceptions.h"

namespace Tarvik {

// One pass over a table's bytes: the record count, then one record per step.
// Records are decoded in file order into the reader's staging vector, their
// texts into the load's text buffer; the reader orders them by key and keeps
// the first of every key afterwards.
template <class T> class DataReaderLoadingCourse {
public:
    virtual ~DataReaderLoadingCourse() = default;

    void loadCount()
    {
        try {
            m_streamer->stream().readData(&m_count, sizeof m_count);
        } catch (const OutOfBoundException&) {
            throw OutOfBoundException("\"%s\":Can't load data count", m_name.c_str());
        }
        // Room for every record at once, but never more than the bytes left
        // can hold: a corrupt count must not size an allocation.
        m_out.reserve(m_out.size() + size_t(std::min<uint64_t>(m_count, m_streamer->bytesLeft() / minRecordBytes())));
    }

    // 1 after decoding one record, 0 when the data ended cleanly after the
    // announced count; throws on every error. The first record of a key wins.
    int loadNextOne()
    {
        if (!m_streamer->hasUnreadData()) {
            if (m_loaded == m_count) return 0;
            throw OutOfBoundException("\"%s\"(%d/%d):unexpected source end", m_name.c_str(), int(m_loaded),
                                      int(m_count));
        }
        if (m_loaded >= m_count)
            throw OutOfBoundException("\"%s\"(%d/%d):Source Large than data count", m_name.c_str(), int(m_loaded),
                                      int(m_count));
        m_out.emplace_back();
        try {
            Config::Codec::ReadArchive a(m_streamer->stream(), &m_texts);
            m_out.back().fields(a);
        } catch (const OutOfBoundException& e) {
            m_out.pop_back();
            throw OutOfBoundException("\"%s\"(%d/%d):%s", m_name.c_str(), int(m_loaded), int(m_count), e.what());
        }
        ++m_loaded;
        return 1;
    }

    uint32_t count() const { return m_count; }
    uint32_t loaded() const { return m_loaded; }

protected:
    DataReaderLoadingCourse(std::vector<T>& out, TextBuffer& texts, DataDynamicStreamer* streamer, std::string name)
        : m_out(out), m_texts(texts), m_streamer(streamer), m_name(std::move(name))
    {
    }

    // The encoded size of a record with every text and list empty.
    static uint64_t minRecordBytes()
    {
        static const uint64_t bytes = std::max<size_t>(1, Config::Codec::writeRecord(T{}).size());
        return bytes;
    }

    std::vector<T>& m_out;
    TextBuffer& m_texts;
    DataDynamicStreamer* m_streamer;
    std::string m_name;
    uint32_t m_count = 0;
    uint32_t m_loaded = 0;
};

template <class T> class DataReaderFileLoadingCourse : public DataReaderLoadingCourse<T> {
public:
    static constexpr uint32_t BufferSize = 16384;
    // A table up to this size is read with one refill; larger ones in runs of it.
    static constexpr uint32_t WholeFileBufferSize = 1u << 20;

    static void create(std::unique_ptr<DataReaderFileLoadingCourse>& course, std::vector<T>& records,
                       TextBuffer& texts, const std::string& path)
    {
        course.reset();
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) throw OutOfBoundException("\"%s\": Can't open file", path.c_str());
        course.reset(new DataReaderFileLoadingCourse(records, texts, f, bufferSizeFor(f), path));
        course->loadCount();
    }

private:
    // Few large reads instead of one per 16 KiB: the syscalls cost more than
    // the decoding of a small table.
    static uint32_t bufferSizeFor(FILE* f)
    {
        long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
        std::fseek(f, 0, SEEK_SET);
        if (size <= long(BufferSize)) return BufferSize;
        return size < long(WholeFileBufferSize) ? uint32_t(size) : WholeFileBufferSize;
    }

    DataReaderFileLoadingCourse(std::vector<T>& out, TextBuffer& texts, FILE* f, uint32_t bufferSize,
                                const std::string& path)
        : DataReaderLoadingCourse<T>(out, texts, nullptr, path), m_file(f, bufferSize)
    {
        this->m_streamer = &m_file;
    }

    FileLoadingStreamer m_file;
};

template <class T> class DataReaderBufferLoadingCourse : public DataReaderLoadingCourse<T> {
public:
    DataReaderBufferLoadingCourse(std::vector<T>& out, TextBuffer& texts, const char* bytes, size_t size,
                                  const std::string& name)
        : DataReaderLoadingCourse<T>(out, texts, nullptr, name), m_buffer(bytes, size)
    {
        this->m_streamer = &m_buffer;
    }

private:
    BufferLoadingStreamer m_buffer;
};

} // namespace Tarvik

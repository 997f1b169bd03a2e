#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "config/reader/LoadingStreamer.h"
#include "config/reader/ReadArchive.h"
#include "framework/stream/Exceptions.h"

namespace Tarvik {

// One pass over a table's bytes: the record count, then one record per step.
template <class T, class RecordSet> class DataReaderLoadingCourse {
public:
    virtual ~DataReaderLoadingCourse() = default;

    void loadCount()
    {
        try {
            m_streamer->stream().readData(&m_count, sizeof m_count);
        } catch (const OutOfBoundException&) {
            throw OutOfBoundException("\"%s\":Can't load data count", m_name.c_str());
        }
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
        auto rec = std::make_shared<T>();
        try {
            Config::Codec::ReadArchive a(m_streamer->stream());
            rec->fields(a);
        } catch (const OutOfBoundException& e) {
            throw OutOfBoundException("\"%s\"(%d/%d):%s", m_name.c_str(), int(m_loaded), int(m_count), e.what());
        }
        ++m_loaded;
        m_set.insert(std::shared_ptr<const T>(std::move(rec)));
        return 1;
    }

    uint32_t count() const { return m_count; }
    uint32_t loaded() const { return m_loaded; }

protected:
    DataReaderLoadingCourse(RecordSet& set, DataDynamicStreamer* streamer, std::string name)
        : m_set(set), m_streamer(streamer), m_name(std::move(name))
    {
    }

    RecordSet& m_set;
    DataDynamicStreamer* m_streamer;
    std::string m_name;
    uint32_t m_count = 0;
    uint32_t m_loaded = 0;
};

template <class T, class RecordSet> class DataReaderFileLoadingCourse : public DataReaderLoadingCourse<T, RecordSet> {
public:
    static constexpr uint32_t BufferSize = 16384;

    static void create(std::unique_ptr<DataReaderFileLoadingCourse>& out, RecordSet& set, const std::string& path)
    {
        out.reset();
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) throw OutOfBoundException("\"%s\": Can't open file", path.c_str());
        out.reset(new DataReaderFileLoadingCourse(set, f, path));
        out->loadCount();
    }

private:
    DataReaderFileLoadingCourse(RecordSet& set, FILE* f, const std::string& path)
        : DataReaderLoadingCourse<T, RecordSet>(set, nullptr, path), m_file(f, BufferSize)
    {
        this->m_streamer = &m_file;
    }

    FileLoadingStreamer m_file;
};

template <class T, class RecordSet>
class DataReaderBufferLoadingCourse : public DataReaderLoadingCourse<T, RecordSet> {
public:
    DataReaderBufferLoadingCourse(RecordSet& set, const char* bytes, size_t size, const std::string& name)
        : DataReaderLoadingCourse<T, RecordSet>(set, nullptr, name), m_buffer(bytes, size)
    {
        this->m_streamer = &m_buffer;
    }

private:
    BufferLoadingStreamer m_buffer;
};

} // namespace Tarvik

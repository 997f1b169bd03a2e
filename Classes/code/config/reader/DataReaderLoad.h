#pragma once
// Load procedures of Tarvik::DataReader<T>; included by DataReader.h.
#include "config/reader/LoadingCourse.h"
#include "framework/log/Log.h"

namespace Tarvik {

namespace DataReaderDetail {
// Runs a loading course to its end; a bound error is logged and reported as
// false. Records decoded before the error stay loaded.
template <class Course> bool runCourse(Course&& course)
{
    try {
        course();
        return true;
    } catch (const OutOfBoundException& e) {
        Log::instance().logerror_f("DataReader %s", e.what());
        return false;
    }
}
} // namespace DataReaderDetail

template <class T> void DataReader<T>::adopt(std::vector<T>&& decoded, TextBuffer&& texts)
{
    m_records = m_records.mergedWith(std::move(decoded), std::move(texts));
    Config::tableChanged();
    m_cacheValid = false;
}

template <class T> bool DataReader<T>::load(const std::string& path)
{
    TextBuffer texts; // outlives the records pointing into it
    std::vector<T> decoded;
    bool ok = DataReaderDetail::runCourse([&] {
        std::unique_ptr<DataReaderFileLoadingCourse<T>> course;
        DataReaderFileLoadingCourse<T>::create(course, decoded, texts, path);
        while (course->loadNextOne()) {
        }
    });
    adopt(std::move(decoded), std::move(texts));
    return ok;
}

template <class T> bool DataReader<T>::load(const char* bytes, size_t size, const std::string& name)
{
    TextBuffer texts; // outlives the records pointing into it
    std::vector<T> decoded;
    bool ok = DataReaderDetail::runCourse([&] {
        DataReaderBufferLoadingCourse<T> course(decoded, texts, bytes, size, name);
        course.loadCount();
        while (course.loadNextOne()) {
        }
    });
    adopt(std::move(decoded), std::move(texts));
    return ok;
}

} // namespace Tarvik

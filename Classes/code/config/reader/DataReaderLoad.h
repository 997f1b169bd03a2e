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

template <class T> void DataReader<T>::adopt(std::vector<T>&& decoded)
{
    m_records = m_records.mergedWith(std::move(decoded));
    Config::tableChanged();
    m_cacheValid = false;
}

template <class T> bool DataReader<T>::load(const std::string& path)
{
    std::vector<T> decoded;
    bool ok = DataReaderDetail::runCourse([&] {
        std::unique_ptr<DataReaderFileLoadingCourse<T>> course;
        DataReaderFileLoadingCourse<T>::create(course, decoded, path);
        while (course->loadNextOne()) {
        }
    });
    adopt(std::move(decoded));
    return ok;
}

template <class T> bool DataReader<T>::load(const char* bytes, size_t size, const std::string& name)
{
    std::vector<T> decoded;
    bool ok = DataReaderDetail::runCourse([&] {
        DataReaderBufferLoadingCourse<T> course(decoded, bytes, size, name);
        course.loadCount();
        while (course.loadNextOne()) {
        }
    });
    adopt(std::move(decoded));
    return ok;
}

} // namespace Tarvik

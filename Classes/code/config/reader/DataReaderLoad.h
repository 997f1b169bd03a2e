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

template <class T> bool DataReader<T>::load(const std::string& path)
{
    bool ok = DataReaderDetail::runCourse([&] {
        std::unique_ptr<DataReaderFileLoadingCourse<T, RecordSet>> course;
        DataReaderFileLoadingCourse<T, RecordSet>::create(course, m_records, path);
        while (course->loadNextOne()) {
        }
    });
    m_cacheValid = false;
    return ok;
}

template <class T> bool DataReader<T>::load(const char* bytes, size_t size, const std::string& name)
{
    bool ok = DataReaderDetail::runCourse([&] {
        DataReaderBufferLoadingCourse<T, RecordSet> course(m_records, bytes, size, name);
        course.loadCount();
        while (course.loadNextOne()) {
        }
    });
    m_cacheValid = false;
    return ok;
}

} // namespace Tarvik

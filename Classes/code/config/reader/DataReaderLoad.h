#pragma once
// Load procedures of Tarvik::DataReader<T>; included by DataReader.h.
#include "config/reader/LoadingCourse.h"
#include "framework/log/Log.h"

namespace Tarvik {

template <class T> bool DataReader<T>::load(const std::string& path)
{
    std::unique_ptr<DataReaderFileLoadingCourse<T, RecordSet>> course;
    try {
        DataReaderFileLoadingCourse<T, RecordSet>::create(course, m_records, path);
        while (course->loadNextOne()) {
        }
        m_cacheValid = false;
        return true;
    } catch (const OutOfBoundException& e) {
        // Records decoded before the error stay loaded.
        Log::instance().logerror_f("DataReader %s", e.what());
        m_cacheValid = false;
        return false;
    }
}

template <class T> bool DataReader<T>::load(const char* bytes, size_t size, const std::string& name)
{
    try {
        DataReaderBufferLoadingCourse<T, RecordSet> course(m_records, bytes, size, name);
        course.loadCount();
        while (course.loadNextOne()) {
        }
        m_cacheValid = false;
        return true;
    } catch (const OutOfBoundException& e) {
        Log::instance().logerror_f("DataReader %s", e.what());
        m_cacheValid = false;
        return false;
    }
}

} // namespace Tarvik

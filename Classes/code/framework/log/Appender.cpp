#include "framework/log/Appender.h"

#include <sys/stat.h>

namespace Tarvik {

namespace {
const char* const kLogFolder = "log/";
}

bool ConsoleAppender::doAppend(LogContent& content)
{
    content.formate();
    std::string text(content.getMessage(), content.getLength());
    std::printf("%s", text.c_str());
    return true;
}

FileAppender::~FileAppender()
{
    close();
}

void FileAppender::init()
{
    Appender::init();
    close();
    m_fileName.clear();
    m_namePrefix.clear();
    m_openMode.clear();
}

std::string FileAppender::fullPath() const
{
    std::string name = m_fileName;
    if (!m_namePrefix.empty()) {
        size_t slash = name.find_last_of('/');
        size_t at = slash == std::string::npos ? 0 : slash + 1;
        name.insert(at, m_namePrefix);
    }
    std::string path = kLogFolder + name;
    if (m_directory.empty())
        return path;
    if (m_directory.back() == '/')
        return m_directory + path;
    return m_directory + "/" + path;
}

void makeFoldersOnPath(const std::string& path)
{
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0755);
    }
}

bool FileAppender::open()
{
    close();
    if (m_fileName.empty() || m_openMode.empty())
        return false;
    std::string path = fullPath();
    m_file = std::fopen(path.c_str(), m_openMode.c_str());
    if (m_file == nullptr) {
        makeFoldersOnPath(path);
        m_file = std::fopen(path.c_str(), m_openMode.c_str());
    }
    return m_file != nullptr;
}

bool FileAppender::reopen()
{
    return open();
}

bool FileAppender::close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    return true;
}

bool FileAppender::doAppend(LogContent& content)
{
    m_openMode = content.getType() == LogContent::BINARY_CONTENT ? "ab+" : "a";
    if (!open())
        return false; // dropped; the next record tries again
    content.formate();
    std::fwrite(content.getMessage(), 1, content.getLength(), m_file);
    close();
    return true;
}

void BufferAppender::init()
{
    Appender::init();
    m_fileName.clear();
}

bool BufferAppender::doAppend(LogContent&)
{
    return false;
}

} // namespace Tarvik

// The record destinations: the console, the per-record opened file (creating its folders),
// and the shared-buffer appender with its fall-back to files.
#include "framework/log/Appender.h"

#include <sys/stat.h>

#include "framework/log/shared/LoggerBufferWriter.h"

namespace Tarvik {

namespace {
// Relative on purpose: fullPath puts it between the directory and the file name.
const char* const kLogFolder = "log/";
}

bool ConsoleAppender::doAppend(LogContent& content)
{
    // Must run before getMessage and getLength, since it builds the text they hand out.
    content.formate();
    // The copy gives printf a terminated string, and "%s" keeps percent signs in a message from
    // being read as a format.
    std::string text(content.getMessage(), content.getLength());
    std::printf("%s", text.c_str());
    return true;
}

FileAppender::~FileAppender()
{
    close();
}

// The directory is kept. With the name and mode cleared, open() refuses until a name is set and
// doAppend has chosen a mode.
void FileAppender::init()
{
    Appender::init();
    close();
    m_fileName.clear();
    m_namePrefix.clear();
    m_openMode.clear();
}

// The prefix goes in front of the last path part, not the whole name: directory "/srv", name
// "a/b.log" and prefix "Error_" give "/srv/log/a/Error_b.log".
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
    // Starting at 1 skips a leading '/', which would give an empty folder name. "/srv/log/a.log"
    // tries "/srv" and then "/srv/log"; mkdir on a folder that exists just fails, and the result
    // is ignored.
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
        // Folders are made only after a failed open, so the usual record costs no mkdir calls.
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
    // Both modes append, so earlier records in the file are kept.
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

// True means the whole record went into the shared buffer. False also covers the case where the
// buffer vanished midway and the record was written to its file here.
bool BufferAppender::doAppend(LogContent& content)
{
    LoggerBufferWriter* owner = Module<LoggerBufferWriter>::m_instance;
    if (owner == nullptr || !owner->isSharedBufferRegister())
        return false;
    LogTargetDescription::Record record;
    record.type = content.getType() == LogContent::BINARY_CONTENT ? LogContent::BINARY_CONTENT : LogContent::TEXT_CONTENT;
    record.fileName = m_fileName;
    record.directory = m_directory;
    record.level = content.getLevel();
    if (record.type == LogContent::BINARY_CONTENT)
        record.data.bytes.assign(content.m_message.data(), content.m_length);
    else
        record.message.assign(content.m_message.data(), content.m_length);
    LogTargetDescription& packing = m_packing;
    if (!packing.pack(record))
        return false;
    SharedBufferWriter& writer = owner->writer();
    uint32_t done = 0;
    bool first = true;
    // A record may go in several pieces: `done` is the offset reached and `first` marks the
    // opening piece. A result of 0 while the buffer still exists offers the same piece again.
    while (done < packing.size()) {
        uint32_t written = 0;
        const int rc = writer.writeBuf(packing.size() - done, packing.bytes() + done, written, first);
        if (rc == 1) {
            done += written;
            first = false;
        } else if (rc < 0 || !writer.isExist()) {
            // The buffer went away: what the reader never took, and this
            // record, go to their files, and the log carries on by files.
            if (!first)
                writer.dropLastRecord();
            // The records left in the buffer are written out before this one, which keeps the
            // older ones ahead of it.
            owner->writeRemain();
            owner->setHolding(false);
            writer.resetLoc();
            LoggerBufferWriter::writeRecordToFile(record);
            return false;
        }
    }
    return true;
}

} // namespace Tarvik

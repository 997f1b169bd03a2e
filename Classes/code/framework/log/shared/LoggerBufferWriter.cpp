// Opening the shared buffer for the log's records, and draining what is left in it to
// the files.
#include "framework/log/shared/LoggerBufferWriter.h"

#include <cerrno>

#include "framework/log/Appender.h"
#include "framework/log/LogContent.h"

namespace Tarvik {

bool LoggerBufferWriter::openSharedBuffer(const std::string& name, int key, uint32_t blockSize, uint8_t blockCount)
{
    if (!m_writer.doRegister(name, key, blockSize, blockCount))
        return false;
    m_writer.setWaiting(true);
    return true;
}

bool LoggerBufferWriter::takesRecords() const
{
    return m_buffering && !m_directMode && m_writer.isRegistered() && m_writer.isExist();
}

void LoggerBufferWriter::writeRecordToFile(const LogTargetDescription::Record& record)
{
    FileAppender file;
    file.init();
    file.setFileName(record.fileName);
    file.setDirectory(record.directory);
    if (record.type == LogContent::BINARY_CONTENT) {
        BinaryLogContent content;
        content.setMessage(record.data.bytes.data(), uint32_t(record.data.bytes.size()));
        content.setLevel(record.level);
        file.doAppend(content);
    } else {
        TextLogContent content;
        content.setMessage(record.message.data(), uint32_t(record.message.size()));
        content.setLevel(record.level);
        file.doAppend(content);
    }
}

bool LoggerBufferWriter::writeRemain()
{
    // Semaphores that are gone can be held by no one: the records are drained
    // all the same, or they would be lost.
    const bool locked = m_writer.lockAll();
    if (!locked && m_writer.getErrorCode() != EINVAL && m_writer.getErrorCode() != EIDRM)
        return false;
    LogTargetDescription packing;
    LogTargetDescription::Record record;
    std::string bytes;
    uint32_t length = 0;
    while (m_writer.readRemain(length, bytes))
        if (packing.unpack(bytes.data(), length, record))
            writeRecordToFile(record);
    m_writer.clearWriteRecords();
    if (locked)
        m_writer.unlockAll();
    return true;
}

} // namespace Tarvik

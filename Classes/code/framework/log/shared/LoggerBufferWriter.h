#pragma once
// The log's side of the shared buffer: when a buffer is open and direct mode
// is off, records go to the buffer (for a writer process) instead of files.
// Nothing in the program opens one, so the log keeps its file route.
#include <string>

#include "framework/log/shared/LogTargetDescription.h"
#include "framework/log/shared/SharedBuffer.h"
#include "framework/service/Module.h"

namespace Tarvik {

class LoggerBufferWriter : public Module<LoggerBufferWriter> {
public:
    int start() { return 0; }
    int stop() { return 0; }

    // True when registered already or when registration succeeds; the writer
    // then waits on a full buffer.
    bool openSharedBuffer(const std::string& name, int key, uint32_t blockSize, uint8_t blockCount);
    // Writes every record not yet read straight to its file; false on a
    // recorded lock error.
    bool writeRemain();
    // Writes one packed record to its file as the file route would.
    static void writeRecordToFile(const LogTargetDescription::Record& record);

    bool isDirectMode() const { return m_directMode; }
    void setDirectMode(bool on) { m_directMode = on; }
    bool isBuffering() const { return m_buffering; }
    void setBuffering(bool on) { m_buffering = on; }
    bool isHolding() const { return m_holding; }
    void setHolding(bool on) { m_holding = on; }
    // The buffer route is open for the next record.
    bool takesRecords() const;

    SharedBufferWriter& writer() { return m_writer; }
    bool isSharedBufferRegister() const { return m_writer.isRegistered(); }
    int getShmAttachCount() const { return m_writer.getShmAttachCount(); }
    int getErrorCode() const { return m_writer.getErrorCode(); }
    void resetLoc() { m_writer.resetLoc(); }
    bool isExist() const { return m_writer.isExist(); }
    int writeBuf(uint32_t left, const char* source, uint32_t& written, bool recordStart)
    {
        return m_writer.writeBuf(left, source, written, recordStart);
    }
    uint64_t getWaitTimes() const { return m_writer.getWaitTimes(); }
    uint64_t getTotalLoopTimes() const { return m_writer.getTotalLoopTimes(); }
    void resetWaitTimes() { m_writer.resetWaitTimes(); }
    void resetTotalLoopTimes() { m_writer.resetTotalLoopTimes(); }
    size_t getWriteBufSize() const { return m_writer.getWriteBufSize(); }

private:
    bool m_directMode = true;
    bool m_buffering = true;
    bool m_holding = false;
    SharedBufferWriter m_writer;
};

} // namespace Tarvik

#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/log/LogContent.h"
#include "framework/log/shared/LogTargetDescription.h"

namespace Tarvik {

enum AppenderId : uint8_t {
    CONSOLE_APPENDER = 0,
    FILE_APPENDER = 1,
    BUFFER_APPENDER = 2,
    EXTEND_FILE_APPENDER = 3,
};

// One destination of records.
class Appender {
public:
    explicit Appender(uint8_t id) : m_id(id) {}
    virtual ~Appender() = default;

    virtual void init() { m_enabled = true; }
    virtual bool reopen() { return true; }
    virtual bool close() { return true; }
    virtual bool doAppend(LogContent& content) = 0;

    uint8_t getId() const { return m_id; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

private:
    uint8_t m_id;
    bool m_enabled = false;
};

// Standard output.
class ConsoleAppender : public Appender {
public:
    ConsoleAppender() : Appender(CONSOLE_APPENDER) {}
    bool doAppend(LogContent& content) override;
};

// Appends each record to "log/<name>" under its directory, opening the file by full
// path and closing it again; missing folders are made on the way.
class FileAppender : public Appender {
public:
    FileAppender() : FileAppender(FILE_APPENDER) {}
    ~FileAppender() override;

    void init() override;
    bool reopen() override;
    bool close() override;
    bool doAppend(LogContent& content) override;

    void setFileName(const std::string& name) { m_fileName = name; }
    void setNamePrefix(const std::string& prefix) { m_namePrefix = prefix; }
    void setDirectory(const std::string& directory) { m_directory = directory; }
    const std::string& getFileName() const { return m_fileName; }
    const std::string& getNamePrefix() const { return m_namePrefix; }
    const std::string& getDirectory() const { return m_directory; }
    // The path a record of this kind goes to, directory included.
    std::string fullPath() const;

protected:
    explicit FileAppender(uint8_t id) : Appender(id) {}

private:
    bool open();

    std::string m_fileName;
    std::string m_namePrefix;
    std::string m_openMode;
    std::string m_directory;
    FILE* m_file = nullptr;
};

// The shared-memory buffer route: packs each record into the open shared
// buffer; false when no buffer is open.
class BufferAppender : public Appender {
public:
    BufferAppender() : Appender(BUFFER_APPENDER) {}
    void init() override;
    bool doAppend(LogContent& content) override;
    void setFileName(const std::string& name) { m_fileName = name; }
    void setDirectory(const std::string& directory) { m_directory = directory; }

private:
    std::string m_fileName;
    std::string m_directory;
    LogTargetDescription m_packing;  // one record at a time, under the log's lock
};

// The level file ("Warning_", "Error_", "Fatal_" in front of the file name).
class ExtendFileAppender : public FileAppender {
public:
    ExtendFileAppender() : FileAppender(EXTEND_FILE_APPENDER) {}
};

// Creates every folder on the path (each part before a '/', after the first character).
void makeFoldersOnPath(const std::string& path);

} // namespace Tarvik

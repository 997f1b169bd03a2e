#pragma once
#include <string>
#include <vector>

#include "config/ConfigHost.h"
#include "config/reader/ConfigPaths.h"
#include "config/reader/DataReader.h"
#include "config/reader/ReaderManager.h"
#include "framework/log/Log.h"
#include "framework/service/Module.h"

// Adds the load with the packaged-copy fallback and the failure report.
template <class T> class DataReaderLoaderExtra : public Tarvik::DataReader<T> {
public:
    bool loadFromFile(const std::string& name, bool packagedFallback)
    {
        this->clearData();
        ++Config::GlobalDatCount;
        bool ok = loadFullPath(Config::GetConfigFullPath(name));
        if (!ok && packagedFallback) {
            this->clearData();
            std::vector<char> data;
            if (Config::configHost().getFileData(Config::GetConfigRelativePath(name), data) && !data.empty())
                ok = this->load(data.data(), data.size(), name);
        }
        Config::ConfigDataReadFailedCheck(name, ok);
        return ok;
    }

private:
    // A table the full path finds in the package is read from there: a plain
    // file open of a package entry fails, and logs an error, on every start.
    bool loadFullPath(const std::string& full)
    {
        Config::ConfigHost& host = Config::configHost();
        if (!host.isPackaged(full)) return this->load(full);
        std::vector<char> data;
        if (!host.getFileData(full, data)) {
            Tarvik::Log::instance().logerror_f("DataReader \"%s\": Can't open file", full.c_str());
            return false;
        }
        static const char none = 0;
        return this->load(data.empty() ? &none : data.data(), data.size(), full);
    }
};

// Base of every table reader R over record type T: a module with an initial
// hook (load) and the stop hook, registered with ReaderManager by file name.
template <class T, class R>
class DataReaderEx : public Tarvik::Module<R>, public DataReaderLoaderExtra<T>, public ReaderInterface {
public:
    explicit DataReaderEx(const char* fileName) : m_fileName(fileName)
    {
        ReaderManager::instance().insert(m_fileName, static_cast<ReaderInterface*>(this));
    }

    // Reset to the freshly constructed state, then load; a missing or broken
    // table never stops the module runner.
    int initial() override
    {
        this->clearData();
        clearIndexes();
        this->loadFromFile(m_fileName, false);
        ReaderManager::instance().noteLoaded(m_fileName);
        return 0;
    }

    const std::string& fileName() const { return m_fileName; }

protected:
    // Readers with derived indexes empty them here.
    virtual void clearIndexes() {}

private:
    std::string m_fileName;
};

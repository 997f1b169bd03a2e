#pragma once
#include <functional>
#include <map>
#include <string>

// The handle the registry keeps of a reader.
class ReaderInterface {
public:
    virtual int initial() { return 0; }
    virtual ~ReaderInterface() = default;
};

// Readers by table file name, ordered by plain byte comparison. It does not
// own the readers.
class ReaderManager {
public:
    static ReaderManager& instance();

    // A name already registered keeps its first reader.
    void insert(const std::string& name, ReaderInterface* reader);
    size_t getSize() const { return m_readers.size(); }
    // Every reader's initial(), in byte order of the names (upper case first).
    void reload();
    // 1 when the name is not registered; otherwise that reader's initial().
    int reloadOneDat(const std::string& name);
    void clear() { m_readers.clear(); }

    ReaderInterface* find(const std::string& name) const;
    const std::map<std::string, ReaderInterface*>& readers() const { return m_readers; }

    // Told after each table load (whether the table read or not): a desktop
    // host shows the loading's progress with it.
    using LoadListener = std::function<void(const std::string& name)>;
    void setLoadListener(LoadListener listener) { m_loadListener = std::move(listener); }
    void noteLoaded(const std::string& name) const
    {
        if (m_loadListener) m_loadListener(name);
    }

private:
    std::map<std::string, ReaderInterface*> m_readers;
    LoadListener m_loadListener;
};

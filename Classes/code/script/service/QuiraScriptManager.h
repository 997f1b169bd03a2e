#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "framework/service/Module.h"

// The script list: which script files the editing tool has uploaded, kept in the text
// file "QuiraScript.lst" under the script root, one "name = path : type" line each.
class QuiraScriptManager : public Tarvik::Module<QuiraScriptManager> {
public:
    struct QuiraScriptType {
        uint8_t type = 0;
        std::string name; // at most 100 characters
        std::string path; // at most 50 characters
    };

    QuiraScriptManager() = default;
    ~QuiraScriptManager() override;

    int start();
    int stop();

    void setConfigPath(const std::string& path);
    const std::string& getConfigPath() const { return m_listPath; }
    void load(const std::string& path);
    void save(const std::string& path);
    bool setScriptInfo(const std::string& name, const std::string& path, uint8_t type);
    bool removeScriptInfo(const std::string& name);
    const QuiraScriptType* find(const std::string& name) const;
    const QuiraScriptType* findItem(const std::string& name) const { return find(name); }
    const std::set<const QuiraScriptType*>* getPaths(uint8_t type) const;
    bool isDirty() const { return m_dirty != 0; }
    size_t size() const { return m_records.size(); }

private:
    void add(const std::string& name, const std::string& path, uint8_t type);

    std::map<std::string, QuiraScriptType*> m_records;
    std::map<uint8_t, std::set<const QuiraScriptType*>> m_byType;
    uint8_t m_dirty = 0;
    std::string m_listPath;
};

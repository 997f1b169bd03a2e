#pragma once
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "script/task/FDelayTask.h"

// Shows a message box (text, title). The UI layer plugs the engine's box in; by default
// the text goes to the error log.
typedef std::function<void(const char* text, const char* title)> QuiraMessageBoxFunc;
void setQuiraMessageBox(QuiraMessageBoxFunc f);
void showQuiraMessageBox(const char* text, const char* title);

// Named groups of delayed tasks, ticked once per frame with the game clock.
class DelayTaskGroupManage : public Tarvik::Singleton<DelayTaskGroupManage> {
public:
    enum { HANDLE_EVENT = 0, HANDLE_COMPETITION_EFFECT = 3 };

    struct DelayTaskGroupInfo {
        std::string name;
        int handle = 0;
        std::vector<FDelayTask*> tasks;
        bool dead = false; // removed; freed once no walk is using it
    };

    DelayTaskGroupManage() = default;
    ~DelayTaskGroupManage();

    // True when this call opened the group (a caller closes only a group it opened).
    bool createNewDelayTaskGroup(const std::string& name, int handle);
    void endDelayTaskGroup()
    {
        m_open = false;
        m_openGroup = nullptr;
    }
    void queueTask(FDelayTask* task);
    void forceAppendCustomTask(FDelayTask* task, const char* name, int count);
    void update(float now);
    void CleanupQueuePRI(const std::string& key);
    void CleanupQueueHandle(int handle);
    void CleanupTaskByKey(const std::string& name);
    void clearAll();

    // A percent of 0 or less is ignored: it would make every battle delay infinite.
    void setCurCompetitionAccelerate(int percent);
    int getCompetitionAccelerateMultiplyValue() const { return m_percent; }
    float getCurCompetitionAccelerate() const { return m_factor; }
    bool getCurIsCompetitionEffect() const { return m_battleEffectNow; }

    bool isGroupOpen() const { return m_open; }
    size_t groupCount() const;
    const std::list<DelayTaskGroupInfo*>& groups() const { return m_groups; }

private:
    void removeFinishedGroups();
    void sweep();

    std::list<DelayTaskGroupInfo*> m_groups;
    bool m_open = false;
    DelayTaskGroupInfo* m_openGroup = nullptr;
    float m_factor = 1.0f;
    bool m_battleEffectNow = false;
    int m_percent = 100;
    int m_walking = 0;
};

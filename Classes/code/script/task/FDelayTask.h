#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>

class QuiraSpace;

// Script delays are integer milliseconds divided by this into seconds.
static const float KDTIME_PRECISION = 1000.0f;
// Tolerance of the delay test, in seconds.
static const float KDTIME_EPSILON = 0.0001f;

// The command priority copied into every new task; event dispatchers reset both after
// each delivery.
extern float GCommandPRI;
extern std::string GCommandPRIString;

// A command that runs once its delay has passed on the game clock.
class FDelayTask {
public:
    enum ETaskStatus { NEW = 0, WAITING = 1, STARTED = 2, RUNNING = 3, FINISHED = 4, SWITCHABLE = 5 };

    FDelayTask(float delay, QuiraSpace* space);
    virtual ~FDelayTask() = default;
    virtual void InitDelayTask(float now) = 0;
    virtual void UpdateDelayTask(float now);

    void Tick(float now);
    int GetTaskStatus() const { return m_status; }
    void SetTaskStatus(int status) { m_status = status; }
    // Changes the status only while it is "running, switchable".
    void Switch(int status);
    void SetLatencyFrame(uint16_t frames) { m_latencyFrames = frames; }
    uint16_t GetLatencyFrame() const { return m_latencyFrames; }

    float getDelay() const { return m_delay; }
    void setDelay(float delay) { m_delay = delay; }
    QuiraSpace* getSpace() const { return m_space; }
    float getPriority() const { return m_priority; }
    const std::string& getPriorityKey() const { return m_priorityKey; }
    double getStartTime() const { return m_startTime; }

protected:
    double m_startTime = 0;
    int m_status = NEW;
    QuiraSpace* m_space;
    float m_delay;
    float m_priority;
    std::string m_priorityKey;
    uint16_t m_latencyFrames = 0;
};

// A set of attached items that each record the list as their owner.
template <class T, class Cmp = std::less<T*>>
class TouchingList {
public:
    virtual void onAttachedToucher(T* item) { (void)item; }
    virtual void onDetachedToucher(T* item) { (void)item; }
    virtual ~TouchingList()
    {
        for (T* item : m_items)
            item->m_owner = nullptr;
    }

    bool attachToucher(T* item)
    {
        if (item == nullptr || item->m_owner != nullptr)
            return false;
        m_items.insert(item);
        item->m_owner = this;
        onAttachedToucher(item);
        return true;
    }
    bool detachToucher(T* item)
    {
        if (item == nullptr || item->m_owner != this)
            return false;
        m_items.erase(item);
        item->m_owner = nullptr;
        onDetachedToucher(item);
        return true;
    }
    size_t attachedCount() const { return m_items.size(); }

protected:
    std::set<T*, Cmp> m_items;
};

class FTransactionTask;

// One awaited result, shared by the module that waits for the server and the task.
class FTransactionRequire {
public:
    FTransactionRequire() = default;
    // A require destroyed while attached leaves its task.
    ~FTransactionRequire();
    FTransactionRequire(const FTransactionRequire&) = delete;
    FTransactionRequire& operator=(const FTransactionRequire&) = delete;

    bool onResulted(bool success);
    TouchingList<FTransactionRequire>* getOwner() const { return m_owner; }

    TouchingList<FTransactionRequire>* m_owner = nullptr;
};

// The success and failure paths of a waiting transaction.
class FTransactionExecuter {
public:
    virtual ~FTransactionExecuter() = default;
    virtual void doAction(FTransactionTask* task) = 0;
    virtual void doFailed(FTransactionTask* task) { (void)task; }
};

// A task that waits for its requires (or its time-out) and then runs its executer.
class FTransactionTask : public TouchingList<FTransactionRequire>, public FDelayTask {
public:
    FTransactionTask(FTransactionExecuter* executer, float timeout, QuiraSpace* space, bool failOnFailedRequire);
    ~FTransactionTask() override;

    void onAttachedToucher(FTransactionRequire* item) override;
    void onDetachedToucher(FTransactionRequire* item) override;
    void InitDelayTask(float now) override;

    bool forceFinish(bool success, float now = 0);
    bool failedForRequire(FTransactionRequire* require);
    bool hasExecuter() const { return m_executer != nullptr; }

private:
    FTransactionExecuter* m_executer;
    bool m_failOnFailedRequire;
};

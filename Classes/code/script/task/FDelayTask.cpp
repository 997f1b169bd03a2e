// Delay tasks and transactions: their timing test, switching, ticking and the touchers
// that wait on a transaction's result.
#include "script/task/FDelayTask.h"

float GCommandPRI = 0.0f;
std::string GCommandPRIString;

FDelayTask::FDelayTask(float delay, QuiraSpace* space)
    : m_space(space), m_delay(delay), m_priority(GCommandPRI), m_priorityKey(GCommandPRIString)
{
}

void FDelayTask::UpdateDelayTask(float now)
{
    (void)now;
    m_status = FINISHED;
}

void FDelayTask::Switch(int status)
{
    if (m_status == SWITCHABLE)
        m_status = status;
}

void FDelayTask::Tick(float now)
{
    switch (m_status) {
    case NEW:
        m_startTime = now;
        m_status = WAITING;
        // a new task is tested in the same tick
        [[fallthrough]];
    case WAITING:
        if (m_delay < KDTIME_EPSILON ||
            (static_cast<double>(now) - m_startTime) - static_cast<double>(m_delay) >= KDTIME_EPSILON) {
            m_status = STARTED;
            InitDelayTask(now);
        }
        break;
    case STARTED:
        m_status = RUNNING;
        UpdateDelayTask(now);
        break;
    case RUNNING:
    case SWITCHABLE:
        UpdateDelayTask(now);
        break;
    default:
        break;
    }
}

// ---- transactions ----

FTransactionRequire::~FTransactionRequire()
{
    if (m_owner != nullptr)
        m_owner->detachToucher(this);
}

bool FTransactionRequire::onResulted(bool success)
{
    if (m_owner == nullptr)
        return false;
    if (success)
        return m_owner->detachToucher(this);
    FTransactionTask* task = dynamic_cast<FTransactionTask*>(m_owner);
    return task != nullptr && task->failedForRequire(this);
}

FTransactionTask::FTransactionTask(FTransactionExecuter* executer, float timeout, QuiraSpace* space,
                                   bool failOnFailedRequire)
    : FDelayTask(timeout, space), m_executer(executer), m_failOnFailedRequire(failOnFailedRequire)
{
}

FTransactionTask::~FTransactionTask()
{
    if (m_executer != nullptr)
        forceFinish(false);
    for (FTransactionRequire* r : m_items)
        r->m_owner = nullptr;
    m_items.clear();
}

void FTransactionTask::onAttachedToucher(FTransactionRequire* item) { (void)item; }

void FTransactionTask::onDetachedToucher(FTransactionRequire* item)
{
    (void)item;
    if (m_items.empty())
        m_delay = 0; // the last answer came: run on the next tick
}

bool FTransactionTask::failedForRequire(FTransactionRequire* require)
{
    if (m_failOnFailedRequire)
        return forceFinish(false);
    if (require->m_owner != this)
        return false;
    return detachToucher(require);
}

void FTransactionTask::InitDelayTask(float now)
{
    forceFinish(!(m_failOnFailedRequire && !m_items.empty()), now);
}

bool FTransactionTask::forceFinish(bool success, float now)
{
    (void)now;
    FTransactionExecuter* executer = m_executer;
    if (executer == nullptr)
        return false;
    m_executer = nullptr; // a finish run from inside the executer is ignored
    m_delay = 0;          // nothing left to wait for: the task ends on its next ticks
    if (success)
        executer->doAction(this);
    else
        executer->doFailed(this);
    delete executer;
    return true;
}

#pragma once
// What the social, ranking and raid tests share: a driven framework clock and
// delayed-task clock, a task executer that counts its runs, and the payload
// forms of other players' records.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/time/Clock.h"
#include "modules/social/Social_Set.h"
#include "script/task/DelayTaskGroupManage.h"
#include "support/ModuleFixture.h"

namespace modtest {

// The framework clock (whole seconds for the caches) and the game clock the
// delayed tasks tick with, both moved by the test.
struct DrivenClocks {
    int64_t ms = 1700000000000LL;
    float game = 0;
    DrivenClocks()
    {
        Tarvik::Clock::setTimeSource([this] { return ms; });
        Tarvik::Clock::instance().setTime();
        DelayTaskGroupManage::getInstance()->clearAll();
    }
    ~DrivenClocks()
    {
        DelayTaskGroupManage::getInstance()->clearAll();
        Tarvik::Clock::setTimeSource(nullptr);
        Tarvik::Clock::instance().setTime();
    }
    int64_t seconds() const { return ms / 1000; }
    void advanceSeconds(int64_t s)
    {
        ms += s * 1000;
        Tarvik::Clock::instance().setTime();
    }
    // One frame of the delayed tasks, dt seconds of game time later.
    void tick(float dt = 0.0f)
    {
        game += dt;
        DelayTaskGroupManage::getInstance()->update(game);
    }
};

// Counts how often the success path ran; the counter outlives the executer.
class CountingExecuter : public FTransactionExecuter {
public:
    explicit CountingExecuter(int& runs) : m_runs(runs) {}
    void doAction(FTransactionTask*) override { ++m_runs; }

private:
    int& m_runs;
};

// A task that waits for the requires (or `timeout` seconds), queued like the modules' own.
inline void waitFor(const Social_Set::Requires& waits, float timeout, int& runs)
{
    auto* task = new FTransactionTask(new CountingExecuter(runs), timeout, nullptr, false);
    for (FTransactionRequire* r : waits)
        task->attachToucher(r);
    DelayTaskGroupManage::getInstance()->forceAppendCustomTask(task, "test wait", 1);
}

inline Wire& friendInfo(Wire& w, uint32_t id, const std::string& nick)
{
    return w.u32(id).str(nick).u16(1).u16(2).u32(3).u32(4).u32(uint32_t(-5));
}

// The player ids and masks of a 15 or 20 request.
inline std::vector<std::pair<uint32_t, uint8_t>> playersWithMask(const Bytes& payload)
{
    std::vector<std::pair<uint32_t, uint8_t>> out;
    if (payload.empty())
        return out;
    size_t count = payload[0];
    for (size_t i = 0; i < count && 1 + i * 5 + 5 <= payload.size(); ++i) {
        const uint8_t* p = &payload[1 + i * 5];
        out.push_back({uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24, p[4]});
    }
    return out;
}

inline std::vector<const Sent*> sentWithId(const RecordingNet& net, uint16_t id)
{
    std::vector<const Sent*> out;
    for (const Sent& s : net.sent)
        if (s.id == id)
            out.push_back(&s);
    return out;
}

// A request call and the one message it must send.
struct RequestCase {
    std::function<void()> call;
    uint16_t id;
    Bytes payload;
};

inline void expectRequests(RecordingNet& net, const std::vector<RequestCase>& cases)
{
    for (const RequestCase& c : cases) {
        net.sent.clear();
        c.call();
        ASSERT_EQ(1u, net.sent.size()) << c.id;
        EXPECT_EQ(c.id, net.sent[0].id);
        EXPECT_EQ(c.payload, net.sent[0].payload) << c.id;
    }
}

} // namespace modtest

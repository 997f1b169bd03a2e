// One property update with 50 funds that each gain a unit, beside a bare loop
// doing the same arithmetic over 50 plain records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
#include "config/economy.h"
#include "modules/login/Login_Set.h"
#include "modules/property/Property_Set.h"
#include "support/SideBySide.h"

namespace {

constexpr int kFunds = 50;
constexpr int32_t kSpeed = 3600;    // one unit a second
constexpr int32_t kBound = 1 << 30; // never reached here

template <class R, class T> void loadRows(const std::vector<T>& rows)
{
    R* reader = Tarvik::Module<R>::create();
    std::string bytes = Config::Codec::writeTable(rows);
    reader->clearData();
    reader->load(bytes.data(), bytes.size(), R::FileName);
}

int64_t g_micros = 1700000000LL * 1000000;

// Funds 1..50 grow by property 1000 + id up to property 2000 + id.
void setUpFunds()
{
    std::vector<Config::FundTypeInfo> types;
    std::vector<Config::RolePropertyInfo> properties;
    for (uint32_t id = 1; id <= kFunds; ++id) {
        Config::FundTypeInfo t;
        t.id = id;
        t.growthProperty = 1000 + id;
        t.boundProperty = 2000 + id;
        types.push_back(t);
        properties.push_back({1000 + id, uint32_t(kSpeed)});
        properties.push_back({2000 + id, uint32_t(kBound)});
    }
    loadRows<FundTypeInfoReader>(types);
    loadRows<RolePropertyInfoReader>(properties);
    Login_Set::setLocalClock([] { return g_micros; });
    Property_Set* p = Property_Set::getInstance();
    p->init();
    std::vector<Proto::RoleFundStatus> funds;
    int now = Login_Set::getInstance()->Login_Set_getCurTime();
    for (uint16_t id = 1; id <= kFunds; ++id) funds.push_back({id, 0, now});
    p->Property_Set_ZC_PlayerFund_Ntf(funds);
}

struct BareFund {
    int32_t value, bound, speed;
    int64_t last;
};

// The update's arithmetic without the module: bound check, interval, whole
// intervals gained, the new value and time.
void bareRegeneration(std::vector<BareFund>& funds, int now)
{
    for (BareFund& f : funds) {
        if (uint32_t(f.value) >= uint32_t(f.bound) || f.speed == 0) continue;
        uint32_t interval = regenerationInterval(f.speed);
        int64_t elapsed = int64_t(now) * 1000 - f.last * 1000;
        if (elapsed < 0 || elapsed < int64_t(interval)) continue;
        uint64_t units = uint64_t(elapsed) / interval;
        f.value = units + uint32_t(f.value) < uint32_t(f.bound) ? int32_t(uint32_t(f.value) + uint32_t(units)) : f.bound;
        f.last = now;
    }
    benchmark::DoNotOptimize(funds.data());
}

void BM_PropertyUpdateFiftyRegeneratingFunds(benchmark::State& state)
{
    setUpFunds();
    Property_Set* p = Property_Set::getInstance();
    std::vector<BareFund> bare(kFunds, BareFund{0, kBound, kSpeed, Login_Set::getInstance()->Login_Set_getCurTime()});
    int bareNow = int(bare[0].last);
    benchsupport::sideBySide(
        state,
        [&] {
            g_micros += 1000000; // a second later: every fund gains one unit
            p->update(0.033f);
        },
        [&] { bareRegeneration(bare, ++bareNow); }, benchsupport::Goal::none());
    Login_Set::setLocalClock(nullptr);
}
BENCHMARK(BM_PropertyUpdateFiftyRegeneratingFunds)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

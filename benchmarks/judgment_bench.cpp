// Judged plays per second through the rules alone, on one core with no scene: a layout's pictures and
// kinds, then a five-coin judgment; and whole plays from the scenery change to the pay.
#include <benchmark/benchmark.h>

#include "Rules/Judgment.h"
#include "Rules/Machine.h"
#include "Rules/OddsModel.h"
#include "Rules/OddsTables.h"
#include "Rules/PreparedOdds.h"
#include "Rules/Rng.h"

namespace {

// The tables prepared once, as the simulator lays out; Prepared false: on every layout, as the scene's
// form does.
template <bool Prepared>
void BM_JudgedPlay(benchmark::State& state) {
    const rules::OddsTables tables = rules::OddsTables::BuiltIn();
    const rules::PreparedOdds prepared(tables);
    const int zone = static_cast<int>(state.range(0));
    rules::Rng rng(12345);
    rules::GrabState s;
    s.tables = &tables;
    s.zone = zone;
    s.coinValue = rules::GetBeiquData(tables, zone, 2);
    s.gold = 300;
    rules::LayoutInput in;
    in.zone = zone;
    int64_t caught = 0;
    for (auto _ : state) {
        // A new layout, every hole reset, then the judgment of five coins.
        in.playCount = s.playCount;
        const rules::Layout layout =
            Prepared ? rules::LayOutLoaches(prepared, in, rng) : rules::LayOutLoaches(tables, in, rng);
        s.caughtCount = 0;
        for (int j = 0; j < rules::kHoleCount; ++j) {
            s.holeKind[j] = layout.holes[j].kind;
            s.holePlan[j] = layout.holes[j].plan;
        }
        s.coinCount = rules::kHoleCount;
        s.patCount = 20;
        const rules::JudgmentOutcome out = Prepared ? rules::accordJudgment(s, prepared, rng) : rules::accordJudgment(s, rng);
        caught += out.caught;
        ++s.playCount;
    }
    benchmark::DoNotOptimize(caught);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JudgedPlay<true>)->DenseRange(0, 3);
BENCHMARK(BM_JudgedPlay<false>)->DenseRange(0, 3);

// PlayOnce as the simulator runs it: five coins, twenty pats, the normal hand, gold kept above a coin.
void BM_WholePlay(benchmark::State& state) {
    const rules::OddsTables tables = rules::OddsTables::BuiltIn();
    const rules::PreparedOdds prepared(tables);
    const int zone = static_cast<int>(state.range(0));
    const int coinValue = rules::GetBeiquData(tables, zone, 2);
    rules::Rng rng(12345);
    rules::MachineState m;
    rules::PlayerState p;
    int64_t won = 0;
    for (auto _ : state) {
        if (p.gold < rules::CoinPrice(coinValue, true)) p.gold += 40 * coinValue;
        const rules::PlayResult r = rules::PlayOnce(prepared, zone, m, p, {}, rng);
        won += r.pay.gold;
    }
    benchmark::DoNotOptimize(won);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholePlay)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();

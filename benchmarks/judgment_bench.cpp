// Judged plays per second through the rules alone: a layout's pictures and kinds, then a five-coin
// judgment, on one core with no scene.
#include <benchmark/benchmark.h>

#include "Rules/Appearance.h"
#include "Rules/Judgment.h"
#include "Rules/OddsModel.h"
#include "Rules/OddsTables.h"
#include "Rules/Rng.h"

namespace {

void BM_JudgedPlay(benchmark::State& state) {
    const rules::OddsTables tables = rules::OddsTables::BuiltIn();
    const int zone = static_cast<int>(state.range(0));
    const int rareWeight = rules::GetNiqiuXiyouGailv(tables, zone);
    rules::Rng rng(12345);
    rules::GrabState s;
    s.tables = &tables;
    s.zone = zone;
    s.coinValue = rules::GetBeiquData(tables, zone, 2);
    s.gold = 300;
    int64_t caught = 0;
    for (auto _ : state) {
        // A new layout: every hole reset, then a picture and a kind for each.
        s.caughtCount = 0;
        rules::PictureCycle pictures = rules::StartPictureCycle(s.playCount);
        rules::KindCycle kinds;
        for (int j = 0; j < rules::kHoleCount; ++j) {
            s.holePlan[j] = {-1, false};
            s.holeCaught[j] = 0;
            benchmark::DoNotOptimize(rules::DrawPicture(tables.niqiuTable[zone], rareWeight, pictures, rng));
            s.holeKind[j] = rules::DrawKind(tables.niqiuGoldGailv, kinds, rng);
        }
        s.coinCount = rules::kHoleCount;
        s.patCount = 20;
        const rules::JudgmentOutcome out = rules::accordJudgment(s, rng);
        caught += out.caught;
        ++s.playCount;
    }
    benchmark::DoNotOptimize(caught);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JudgedPlay)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();

// The operator page's preview as the server runs it: 10,000 new players a zone, 1,000 plays each, all four
// zones, a fresh previewer each time (nothing kept). The package's tables, where players go broke, and
// generous ones, where none does and every play is played: the run's longest case. Threads: 1, 2, all.
#include <benchmark/benchmark.h>

#include <thread>

#include "site/Preview.h"

namespace {

rules::OddsTables Tables(int64_t which) {
    rules::OddsTables t = rules::OddsTables::BuiltIn();
    if (which == 1) {
        for (auto& row : t.gailvTable)
            for (int32_t& odds : row) odds = 10000;  // every grab catches: no one goes broke
    }
    return t;
}

void BM_Preview(benchmark::State& state) {
    const rules::OddsTables tables = Tables(state.range(0));
    server::PreviewSettings settings;  // the server's: 10,000 players x 1,000 plays
    settings.threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        server::SimPreviewer previewer(settings);
        benchmark::DoNotOptimize(previewer.Preview(tables));
    }
    state.SetLabel(state.range(0) == 0 ? "package tables" : "no one broke");
}

void Cases(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int which : {0, 1})
        for (int threads : {1, 2, cores}) b->Args({which, threads});
}
BENCHMARK(BM_Preview)->Apply(Cases)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();

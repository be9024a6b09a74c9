// The simulator's judged plays a second: whole players (plays, bonus games, book, timer) on 1..N threads,
// the same work at each count, so the rate shows the scaling; "per_thread" is the rate over the threads.
#include <benchmark/benchmark.h>

#include <thread>

#include "sim/Simulator.h"

namespace {

void BM_Simulate(benchmark::State& state) {
    sim::SimConfig c;
    c.zones = {0, 1, 2, 3};
    c.players = 256;
    c.plays = 1000;
    c.startGold = 1000000;  // no one broke: every player plays all of the plays
    c.threads = static_cast<int>(state.range(0));
    c.samplePlayers = 0;
    int64_t judged = 0;
    for (auto _ : state) {
        const sim::SimResult r = sim::Simulate(c);
        judged += r.report.judged;
    }
    state.SetItemsProcessed(judged);
    state.counters["plays_per_s"] = benchmark::Counter(static_cast<double>(judged), benchmark::Counter::kIsRate);
    state.counters["per_thread"] =
        benchmark::Counter(static_cast<double>(judged) / static_cast<double>(state.range(0)), benchmark::Counter::kIsRate);
}

void Threads(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int n = 1; n < cores; n *= 2) b->Arg(n);
    b->Arg(cores);
}
BENCHMARK(BM_Simulate)->Apply(Threads)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The dashboards' read over a filled SQLite file: 1,000 devices, each upload carrying 10 round records
// over two zones; the argument is the number of uploads. A stand-in previewer, so only the storage's
// queries and the figures' own work are timed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "Rules/OddsCodec.h"
#include "server/Odds.h"
#include "site/Figures.h"

namespace {

// Times repeated reads of a generated database at two sizes, 10,000 and 100,000 uploads. Body
// writes the text of one upload, Filled commits such texts through the storage's own write path,
// and FilledWith keeps one file per size for both benchmarks. Each run opens its own storage on
// that file before its timed loop, so neither filling nor opening is measured.
class FixedPreviewer : public oper::Previewer {
public:
    std::optional<oper::PreviewReport> Preview(const rules::OddsTables&) override { return oper::PreviewReport{}; }
};

// n is how many uploads the device made before this one, so its numbers grow from one upload to
// the next. For n = 7 the field at index 22 is 30 * (7 / 3) = 60 by integer division, and the
// other 30 are 7.
std::string Body(int device, int n) {
    std::string text = "text=|Android8|English|" + std::to_string(n % 3 == 0 ? 2 : 1) + "|device-" + std::to_string(device);
    for (int i = 0; i < 31; ++i) text += "|" + std::to_string(i == 22 ? 30 * (n / 3) : n);
    text += "|";
    for (int r = 0; r < 10; ++r)
        text += "@" + std::to_string(r + 1) + ",500," + (r % 2 ? "50,5,1,20,10," : "5,5,2,3,1,") + "1#2#0#0#0#,0#0#5#10#1#";
    return text;
}

// A file of `uploads` uploads; removed at exit.
class Filled {
public:
    // The process id and the size in the name keep parallel runs and the two sizes apart.
    explicit Filled(int64_t uploads) : m_path("figures_bench_" + std::to_string(::getpid()) + "_" + std::to_string(uploads) + ".db") {
        std::string error;
        std::unique_ptr<server::Storage> storage = server::Storage::Open(m_path, error);
        if (!storage || !storage->Migrate().ok) return;
        const std::vector<uint8_t> bytes = rules::WriteOddsBytes(rules::OddsTables::BuiltIn());
        storage->Publish(0, "bench", "", server::AnswerFromOddsFile(std::string(bytes.begin(), bytes.end())), 0);
        server::WriteBatch batch;
        for (int64_t i = 0; i < uploads; ++i) {
            batch.uploads.push_back({1767225600 + i * 30, "10.0.0.1", Body(static_cast<int>(i % 1000), static_cast<int>(i / 1000))});
            // Commits every 1,000 uploads; the second test flushes a shorter last batch.
            if (batch.uploads.size() == 1000 || i + 1 == uploads) {
                if (!storage->Commit(batch, nullptr, error)) return;
                batch = {};
            }
        }
        // Reached only when every commit succeeded; after an early return Open gives null and the
        // benchmarks skip.
        m_ok = true;
    }
    ~Filled() {
        // SQLite's write-ahead log leaves its side files under these suffixes.
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((m_path + suffix).c_str());
    }
    std::unique_ptr<server::Storage> Open() const {
        std::string error;
        return m_ok ? server::Storage::Open(m_path, error) : nullptr;
    }

private:
    std::string m_path;
    bool m_ok = false;
};

// The library may call a benchmark several times while settling its iteration count; the static
// map fills each size once. A failed fill is kept too, not retried.
const Filled& FilledWith(int64_t uploads) {
    static std::map<int64_t, std::unique_ptr<Filled>> files;
    std::unique_ptr<Filled>& f = files[uploads];
    if (!f) f = std::make_unique<Filled>(uploads);
    return *f;
}

// The whole read: the storage's queries and the figures made of their rows.
void BM_ReadFigures(benchmark::State& state) {
    std::unique_ptr<server::Storage> reader = FilledWith(state.range(0)).Open();
    if (!reader) return state.SkipWithError("cannot fill the database");
    FixedPreviewer previewer;
    server::StorageFigures figures(*reader, previewer);
    for (auto _ : state) benchmark::DoNotOptimize(figures.Read());
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10);  // round records read
}

// The storage's queries alone.
void BM_ReadFigureRows(benchmark::State& state) {
    std::unique_ptr<server::Storage> reader = FilledWith(state.range(0)).Open();
    if (!reader) return state.SkipWithError("cannot fill the database");
    for (auto _ : state) {
        // Fresh on each pass, so rows never pile up across iterations.
        server::FigureRows rows;
        std::string error;
        benchmark::DoNotOptimize(reader->ReadFigureRows(rows, {1, 2, 5, 10, 20, 50}, 100, error));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10);
}

BENCHMARK(BM_ReadFigures)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFigureRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

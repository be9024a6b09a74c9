// The upload writer alone: group commits of prepared uploads, as the one writer thread makes them, with no
// network in the way. Arguments: round records per body, uploads per commit. SQLite by default; a
// PostgreSQL conninfo in MIREFIN_BENCH_POSTGRES adds the same runs there (its public schema is emptied).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "server/Storage.h"
#include "tools/server/bench/BenchBody.h"

namespace {

std::unique_ptr<server::Storage> Fresh(const std::string& database) {
    std::string error;
    std::unique_ptr<server::Storage> storage = server::Storage::Open(database, error);
    if (!storage || !storage->Migrate().ok) return nullptr;
    return storage;
}

void Commits(benchmark::State& state, const std::string& database) {
    std::unique_ptr<server::Storage> storage = Fresh(database);
    if (!storage) return state.SkipWithError("cannot open the database");
    const int records = static_cast<int>(state.range(0));
    const int perCommit = static_cast<int>(state.range(1));
    int64_t n = 0;
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        server::WriteBatch batch;
        for (int i = 0; i < perCommit; ++i, ++n) {
            std::string body = bench::UploadBody(records, n);
            auto prepared = std::make_shared<const server::PreparedUpload>(server::PrepareUpload(body));
            batch.uploads.emplace_back(1767225600 + n, "10.0.0.1", std::move(body), std::move(prepared));
        }
        state.ResumeTiming();
        if (!storage->Commit(batch, nullptr, error)) return state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * perCommit);  // uploads stored
}

void BM_CommitSqlite(benchmark::State& state) {
    const std::string path = "storage_bench_" + std::to_string(::getpid()) + ".db";
    Commits(state, path);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}
BENCHMARK(BM_CommitSqlite)->ArgsProduct({{0, 10, 300}, {1, 16, 256}})->Unit(benchmark::kMillisecond);

// Empties the public schema of the conninfo's database; false when it cannot.
bool EmptyPostgres(const char* conninfo) {
    // psql run with its arguments as they are, no shell in between.
    const char* argv[] = {"psql", conninfo, "-qc", "DROP SCHEMA public CASCADE; CREATE SCHEMA public;", nullptr};
    pid_t child = 0;
    int status = 0;
    return posix_spawnp(&child, "psql", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0 &&
           waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CommitPostgres(benchmark::State& state) {
    const char* conninfo = std::getenv("MIREFIN_BENCH_POSTGRES");
    if (!conninfo) return state.SkipWithError("set MIREFIN_BENCH_POSTGRES to a conninfo");
    if (!EmptyPostgres(conninfo)) return state.SkipWithError("cannot empty the PostgreSQL schema");
    Commits(state, conninfo);
}
BENCHMARK(BM_CommitPostgres)->ArgsProduct({{0, 10, 300}, {1, 16, 256}})->Unit(benchmark::kMillisecond);

// A burst on a fresh database, as the first minutes after a start on an empty one: each iteration migrates
// a new schema, then commits groups of the writer's size under load one after another, before autovacuum
// has looked at the tables. Arguments: uploads per commit, commits in the burst.
void BM_BurstFreshPostgres(benchmark::State& state) {
    const char* conninfo = std::getenv("MIREFIN_BENCH_POSTGRES");
    if (!conninfo) return state.SkipWithError("set MIREFIN_BENCH_POSTGRES to a conninfo");
    const int perCommit = static_cast<int>(state.range(0));
    const int commits = static_cast<int>(state.range(1));
    int64_t n = 0;
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        if (!EmptyPostgres(conninfo)) return state.SkipWithError("cannot empty the PostgreSQL schema");
        std::unique_ptr<server::Storage> storage = Fresh(conninfo);
        if (!storage) return state.SkipWithError("cannot open the database");
        std::vector<server::WriteBatch> burst(static_cast<size_t>(commits));
        for (server::WriteBatch& batch : burst) {
            for (int i = 0; i < perCommit; ++i, ++n) {
                std::string body = bench::UploadBody(10, n);
                auto prepared = std::make_shared<const server::PreparedUpload>(server::PrepareUpload(body));
                batch.uploads.emplace_back(1767225600 + n, "10.0.0.1", std::move(body), std::move(prepared));
            }
        }
        state.ResumeTiming();
        for (const server::WriteBatch& batch : burst) {
            if (!storage->Commit(batch, nullptr, error)) return state.SkipWithError(error.c_str());
        }
        state.PauseTiming();
        storage.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * perCommit * commits);  // uploads stored
}
BENCHMARK(BM_BurstFreshPostgres)->Args({64, 100})->Args({65, 100})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

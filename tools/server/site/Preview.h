// The editor's preview and the dashboards' simulated returns: the economy simulator over a set of tables,
// each set run once and kept, on a worker thread of lower priority than the listeners'.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "operator/Stores.h"
#include "sim/Simulator.h"

namespace server {

struct PreviewSettings {
    int players = 10000;  // a zone
    int plays = 1000;     // a player
    uint64_t seed = 1;
    int threads = 0;      // 0: every core
    int nice = 10;        // the runs' priority below the listeners' (Linux: the simulator's threads inherit it)
    size_t kept = 64;     // sets of tables whose report is kept
};

// What a preview plays in one zone: new players with the gold the zone lets in nearest the game's
// starting gold (200), so the gold-bracketed odds of each zone are the ones its players meet.
sim::SimConfig PreviewConfig(const rules::OddsTables& tables, int zone, const PreviewSettings& settings);

// The page's figures from the zones' reports (zone z at z): return per zone, catch rates of all zones'
// judged plays together, and the median plays until broke of the novice zone's new players (the plays of
// the run when more than half of them were never broke).
oper::PreviewReport PreviewOf(const std::vector<sim::ZoneReport>& zones, const PreviewSettings& settings);

class SimPreviewer final : public oper::Previewer {
public:
    explicit SimPreviewer(PreviewSettings settings = {});
    ~SimPreviewer() override;  // stops a run under way; its waiters get nothing
    SimPreviewer(const SimPreviewer&) = delete;
    SimPreviewer& operator=(const SimPreviewer&) = delete;

    // Waits for the report: kept from an earlier run of the same tables, or run now (one run at a time,
    // callers of the same tables share it). Nothing when the simulator refuses the tables.
    std::optional<oper::PreviewReport> Preview(const rules::OddsTables& tables) override;

    // Runs made so far (a kept report costs none).
    int64_t runs() const { return m_runs.load(); }

private:
    using Report = std::optional<oper::PreviewReport>;
    struct Job {
        std::string key;
        rules::OddsTables tables;
        std::promise<Report> done;
    };
    void Loop();
    Report Run(const rules::OddsTables& tables);

    const PreviewSettings m_settings;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, std::shared_future<Report>> m_reports;  // by the tables' bytes
    std::deque<std::string> m_order;                               // keys, oldest first
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_runs{0};
    std::thread m_worker;
};

}  // namespace server

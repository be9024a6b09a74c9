/*
 * Runs the economy simulator over sets of tables and condenses the zones' reports into one
 * preview. Preview looks the tables up by their bytes, queues a job if they are new and waits on a
 * shared future; Loop takes jobs one at a time on the worker thread, and Run plays each zone in
 * turn. m_mutex guards the reports, their order and the queue, and is free during a run and a
 * wait.
 */
#include "site/Preview.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "Rules/OddsCodec.h"
#include "Rules/OddsModel.h"

namespace server {

namespace {

// The tables' whole content, as the key of their report.
std::string KeyOf(const rules::OddsTables& tables) {
    const std::vector<uint8_t> bytes = rules::WriteOddsBytes(tables);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

sim::SimConfig PreviewConfig(const rules::OddsTables& tables, int zone, const PreviewSettings& settings) {
    sim::SimConfig c;
    c.tables = tables;
    c.zones = {zone};
    c.players = settings.players;
    c.plays = settings.plays;
    c.seed = settings.seed;
    c.threads = settings.threads;
    c.samplePlayers = 0;
    const int64_t least = rules::GetBeiquData(tables, zone, 0), most = rules::GetBeiquData(tables, zone, 1);
    // A start of 200 in a zone bounded by 1000 and 5000 becomes 1000. Where the upper bound is
    // below the lower, the lower serves as both, because std::clamp requires ordered bounds.
    c.startGold = std::max<int64_t>(0, std::clamp(c.startGold, least, std::max(least, most)));
    return c;
}

oper::PreviewReport PreviewOf(const std::vector<sim::ZoneReport>& zones, const PreviewSettings& settings) {
    oper::PreviewReport r;
    int64_t shown[sim::kKinds] = {}, caught[sim::kKinds] = {};
    for (size_t z = 0; z < zones.size() && z < static_cast<size_t>(rules::kZoneCount); ++z) {
        r.returnPerZone[z] = zones[z].rtp;
        // Counts are pooled before dividing, so busy zones weigh more: 1 of 2 and 10 of 100 give
        // 11/102, not the mean of the two rates.
        for (int k = 0; k < sim::kKinds; ++k) shown[k] += zones[z].shownByKind[k], caught[k] += zones[z].caughtByKind[k];
    }
    for (int k = 0; k < sim::kKinds; ++k)
        r.catchRate[k] = shown[k] > 0 ? static_cast<double>(caught[k]) / static_cast<double>(shown[k]) : 0;
    if (!zones.empty()) {
        const sim::Quartiles& q = zones[0].untilBroke;
        r.playsUntilBroke = q.known[1] ? q.value[1] : settings.plays;
    }
    return r;
}

SimPreviewer::SimPreviewer(PreviewSettings settings) : m_settings(settings), m_worker([this] { Loop(); }) {}

SimPreviewer::~SimPreviewer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // m_stopping ends the loop and turns new callers away; m_stop is the flag a simulation under
    // way watches. Both must be set before the join, which would otherwise wait out the whole run.
    m_stop = true;
    m_wake.notify_all();
    m_worker.join();
}

std::optional<oper::PreviewReport> SimPreviewer::Preview(const rules::OddsTables& tables) {
    std::string key = KeyOf(tables);
    std::shared_future<Report> report;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return std::nullopt;
        auto at = m_reports.find(key);
        if (at != m_reports.end()) {
            report = at->second;
        } else {
            Job job{key, tables, {}};
            // The future is taken before the job moves into the queue, since the promise goes with
            // it.
            report = job.done.get_future().share();
            m_reports.emplace(key, report);
            m_order.push_back(key);
            // Waiters hold their own future: forgetting a report early takes it from no one.
            while (m_order.size() > std::max<size_t>(m_settings.kept, 1)) {
                // The oldest entry by insertion goes first, however often it was used: with 64
                // kept, the 65th set drops the first.
                m_reports.erase(m_order.front());
                m_order.pop_front();
            }
            m_jobs.push_back(std::move(job));
            m_wake.notify_one();
        }
    }
    // Waits without the lock, which the worker needs to fetch the job.
    Report result = report.get();
    if (!result) {
        // A refusal or a stopped run is not kept: the next call tries again.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Another waiter may have erased the entry already, and a new call may have put a fresh
        // run under the same key. Only a finished, empty report is erased; the zero wait keeps
        // get() from blocking with the lock held.
        auto at = m_reports.find(key);
        if (at != m_reports.end() && at->second.valid() &&
            at->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready && !at->second.get()) {
            m_reports.erase(at);
            m_order.erase(std::find(m_order.begin(), m_order.end(), key));
        }
    }
    return result;
}

void SimPreviewer::Loop() {
    // Below the listeners: a preview may take every core, never the game's answers. Threads started from
    // here (the simulator's) inherit the priority; failing to lower it changes nothing else.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), m_settings.nice);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping) break;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Released for the run, so other callers can queue jobs or pick up kept reports meanwhile.
        lock.unlock();
        job.done.set_value(Run(job.tables));
        lock.lock();
    }
    // Jobs never started are answered with nothing, so their waiters wake with an ordinary empty
    // result.
    for (Job& job : m_jobs) job.done.set_value(std::nullopt);
    m_jobs.clear();
}

SimPreviewer::Report SimPreviewer::Run(const rules::OddsTables& tables) {
    ++m_runs;
    std::vector<sim::ZoneReport> zones;
    for (int zone = 0; zone < rules::kZoneCount; ++zone) {
        sim::SimResult r = sim::Simulate(PreviewConfig(tables, zone, m_settings), {}, &m_stop);
        // One zone without a report voids the whole preview, so PreviewOf gets either every zone
        // or no call.
        if (!r.error.empty() || r.report.stopped || r.report.zones.empty()) return std::nullopt;
        zones.push_back(std::move(r.report.zones[0]));
    }
    return PreviewOf(zones, m_settings);
}

}  // namespace server

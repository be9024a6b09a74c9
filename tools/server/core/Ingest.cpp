#include "server/Ingest.h"

#include <chrono>

namespace server {

namespace {

// How often a non-empty spool is tried again while nothing arrives.
constexpr auto kRetryInterval = std::chrono::seconds(1);

}  // namespace

Ingest::Ingest(Storage& storage, std::string spoolPath) : m_storage(storage), m_spool(std::move(spoolPath)) {
    m_thread = std::thread([this] { Loop(); });
}

Ingest::~Ingest() { Stop(); }

void Ingest::Submit(IncomingUpload upload, Done done) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.uploads.push_back(std::move(upload));
    m_waitingDone.push_back(std::move(done));
    m_wake.notify_one();
}

void Ingest::Note(OddsRequestRecord record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.oddsRequests.push_back(std::move(record));
    m_wake.notify_one();
}

void Ingest::Note(UploadRefusal refusal) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.refusals.push_back(std::move(refusal));
    m_wake.notify_one();
}

void Ingest::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable()) m_thread.join();
}

void Ingest::Loop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait_for(lock, kRetryInterval, [this] { return m_stopping || !m_waiting.empty(); });
        WriteBatch batch = std::move(m_waiting);
        std::vector<Done> done = std::move(m_waitingDone);
        m_waiting = {};
        m_waitingDone.clear();
        const bool last = m_stopping;
        lock.unlock();
        Write(std::move(batch), std::move(done));
        lock.lock();
        if (last && m_waiting.empty()) return;
    }
}

bool Ingest::Replay() {
    if (m_spool.Empty()) return true;
    if (!m_storage.Healthy() && !m_storage.Reconnect()) return false;
    // All of it or none: a partial replay would commit the first chunks twice after a later failure.
    const WriteBatch batch = m_spool.Read();
    std::string error;
    if (!m_storage.Commit(batch, nullptr, error)) return false;
    // Past this point a crash replays the spool again: the repeats are found as duplicates.
    return m_spool.Clear();
}

void Ingest::Write(WriteBatch batch, std::vector<Done> done) {
    const bool spooled = !Replay();
    if (batch.empty()) return;
    std::string error;
    if (!spooled && m_storage.Commit(batch, nullptr, error)) {
        for (Done& d : done) d(200);
        return;
    }
    // Not committed: everything waits in the spool, the uploads in their order behind what it holds already.
    const bool kept = m_spool.Append(batch);
    if (!spooled && !m_storage.Healthy()) m_storage.Reconnect();
    for (Done& d : done) d(kept ? 200 : 503);
}

}  // namespace server

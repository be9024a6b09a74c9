/*
 * Gathers uploads and records under m_mutex and has one thread write them in batches. Submit and
 * Note only queue and wake; Loop takes everything waiting and calls Write, which replays the
 * spool, then commits the batch, or else appends it to the spool. The uploads' callbacks run last,
 * once their fate is known. CommitFailed and Committed mark the two ends of a run of failed
 * commits.
 */
#include "server/Ingest.h"

#include <chrono>

namespace server {

namespace {

// How often a non-empty spool is tried again while nothing arrives.
constexpr auto kRetryInterval = std::chrono::seconds(1);

std::string Count(uint64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

Ingest::Ingest(Storage& storage, std::string spoolPath, Log log, Connect connect)
    : m_storage(storage), m_spool(std::move(spoolPath)), m_log(std::move(log)), m_connect(std::move(connect)) {
    if (const uint64_t torn = m_spool.DropTornTail()) {
        Say("spool " + m_spool.path() + ": a record torn at its end (" + std::to_string(torn) +
            " bytes, never acknowledged) dropped");
    }
    // Started last, since Loop uses the other members and the spool must have lost its torn tail
    // before it is read or appended to.
    m_thread = std::thread([this] { Loop(); });
}

Ingest::~Ingest() { Stop(); }

// Upload and callback are queued under one lock, so a batch always takes both together.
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
        // After a second with nothing new the wait ends anyway, and the empty batch makes Write
        // try the connect and the spool again.
        m_wake.wait_for(lock, kRetryInterval, [this] { return m_stopping || !m_waiting.empty(); });
        WriteBatch batch = std::move(m_waiting);
        std::vector<Done> done = std::move(m_waitingDone);
        // A moved-from batch has no promised content, so it is reset explicitly.
        m_waiting = {};
        m_waitingDone.clear();
        const bool last = m_stopping;
        // Released during the write, so Submit and Note do not wait for the database.
        lock.unlock();
        Write(std::move(batch), std::move(done));
        lock.lock();
        // What was queued during the last write gets another round before the thread ends, so its
        // callbacks are still called.
        if (last && m_waiting.empty()) return;
    }
}

bool Ingest::Replay(std::string& error) {
    if (m_spool.Empty()) return true;
    if (!m_storage.Healthy() && !m_storage.Reconnect()) {
        error = "the database cannot be reached";
        return false;
    }
    // All of it or none: a partial replay would commit the first chunks twice after a later failure.
    const WriteBatch batch = m_spool.Read();
    if (!m_storage.Commit(batch, nullptr, error)) return false;
    Say("spool " + m_spool.path() + " replayed: " + Count(batch.uploads.size(), "upload") + ", " +
        Count(batch.oddsRequests.size(), "odds request") + " and " + Count(batch.refusals.size(), "refused upload") +
        " stored");
    // Called before the spool is cleared, because the database has taken the data whatever happens
    // to the file.
    Committed();
    // Past this point a crash replays the spool again: the repeats are found as duplicates.
    if (m_spool.Clear()) return true;
    error = "the spool cannot be emptied";
    Say("spool " + m_spool.path() + " cannot be emptied: its uploads will be stored again, flagged as duplicates");
    return false;
}

void Ingest::CommitFailed(const std::string& error) {
    if (!m_commits.Fail()) return;
    // Reset as a streak starts, so the line in Committed counts this streak alone.
    m_spooledUploads = m_refusedUploads = 0;
    Say("storage: cannot commit (" + error + "); uploads go to the spool " + m_spool.path() + " until it can");
}

void Ingest::Committed() {
    if (!m_commits.running()) return;
    const int64_t ms = m_commits.End();
    Say("storage: committing again after " + std::to_string(ms) + " ms; meanwhile spooled " +
        Count(m_spooledUploads, "upload") + ", answered 503 to " + Count(m_refusedUploads, "upload"));
}

// If the commit fails and the spool takes the batch, each upload is answered 200; if the spool
// fails too, 503. Callbacks run with m_writing held, so they must not call Write.
void Ingest::Write(WriteBatch batch, std::vector<Done> done) {
    std::lock_guard<std::mutex> lock(m_writing);
    std::string error;
    // Unset after its first success, so it is not called again. While it is set, the replay below
    // is skipped.
    if (m_connect && m_connect(error)) m_connect = nullptr;
    // Not ready yet: a streak of failures only once something waits to be stored.
    const bool spooled = m_connect || !Replay(error);
    // Also reached when the replay was stored but the spool could not be emptied; the batch then
    // queues behind it.
    if (spooled && (!m_connect || !batch.empty())) CommitFailed(error);
    if (batch.empty()) return;
    if (!spooled && m_storage.Commit(batch, nullptr, error)) {
        Committed();
        if (m_unheld.running()) {
            m_unheld.End();
            Say("storage: uploads are stored again; meanwhile answered 503 to " + Count(m_unheldUploads, "upload") +
                " and lost " + Count(m_lostRecords, "record") + " of requests");
        }
        for (Done& d : done) d(200);
        return;
    }
    if (!spooled) CommitFailed(error);
    // Not committed: everything waits in the spool, the uploads in their order behind what it holds already.
    std::string spoolError;
    const bool kept = m_spool.Append(batch, &spoolError);
    if (kept) {
        m_spooledUploads += batch.uploads.size();
        if (m_unheld.running()) {
            m_unheld.End();
            Say("spool " + m_spool.path() + ": taking uploads again; meanwhile answered 503 to " +
                Count(m_unheldUploads, "upload") + " and lost " + Count(m_lostRecords, "record") + " of requests");
        }
    } else {
        m_refusedUploads += batch.uploads.size();
        if (m_unheld.Fail()) {
            m_unheldUploads = m_lostRecords = 0;
            Say("spool " + m_spool.path() + ": cannot append (" + spoolError + "); uploads are answered 503");
        }
        m_unheldUploads += batch.uploads.size();
        m_lostRecords += batch.oddsRequests.size() + batch.refusals.size();
    }
    // Done after the append, so the batch is kept before time goes into reconnecting. Replay
    // reconnects for itself, hence only when it had succeeded.
    if (!spooled && !m_storage.Healthy()) m_storage.Reconnect();
    for (Done& d : done) d(kept ? 200 : 503);
}

}  // namespace server

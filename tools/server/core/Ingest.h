// The writer: one thread that commits everything waiting in one transaction (group commit), so an upload is
// acknowledged after its commit without a sync of its own. Uploads the database refuses go to the spool;
// the spool is replayed, in order and before anything newer, once the database takes writes again. Each failure
// is logged when it starts and when it ends, with what it cost, and each replay with what it stored.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Log.h"
#include "server/Spool.h"
#include "server/Storage.h"

namespace server {

class Ingest {
public:
    // Called on the writer thread: 200 once committed or spooled, 503 when neither held.
    using Done = std::function<void(int status)>;

    // Makes the storage ready (connects, migrates) at a start without the database; true once it is. Tried
    // before each write, and once a second while nothing arrives, until it succeeds.
    using Connect = std::function<bool(std::string& error)>;

    // Drops a torn tail of the spool (logged) before the thread starts. Given a connect, everything goes to
    // the spool until it succeeds.
    Ingest(Storage& storage, std::string spoolPath, Log log = {}, Connect connect = {});
    ~Ingest();
    Ingest(const Ingest&) = delete;
    Ingest& operator=(const Ingest&) = delete;

    void Submit(IncomingUpload upload, Done done);
    // Records written with the next commit; no one waits for them.
    void Note(OddsRequestRecord record);
    void Note(UploadRefusal refusal);

    // Commits what waits and ends the thread.
    void Stop();

    // One pass of the thread's loop over the given batch (tests call it directly).
    void Write(WriteBatch batch, std::vector<Done> done);

private:
    void Loop();
    // False, with the reason, while the spool holds what the database does not take yet.
    bool Replay(std::string& error);
    void CommitFailed(const std::string& error);
    void Committed();
    void Say(const std::string& line) {
        if (m_log) m_log(line);
    }

    Storage& m_storage;
    Spool m_spool;
    Log m_log;
    Connect m_connect;  // under m_writing: unset once the storage is ready
    std::mutex m_writing;  // one Write at a time: the thread's, or a test's
    // Under m_writing: commits failing, with the uploads spooled and answered 503 meanwhile; nothing held (the
    // spool failing too), with the uploads answered 503 and the records of requests lost meanwhile.
    Streak m_commits;
    uint64_t m_spooledUploads = 0, m_refusedUploads = 0;
    Streak m_unheld;
    uint64_t m_unheldUploads = 0, m_lostRecords = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    WriteBatch m_waiting;
    std::vector<Done> m_waitingDone;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace server

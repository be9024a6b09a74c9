// The writer: one thread that commits everything waiting in one transaction (group commit), so an upload is
// acknowledged after its commit without a sync of its own. Uploads the database refuses go to the spool;
// the spool is replayed, in order and before anything newer, once the database takes writes again.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Spool.h"
#include "server/Storage.h"

namespace server {

class Ingest {
public:
    // Called on the writer thread: 200 once committed or spooled, 503 when neither held.
    using Done = std::function<void(int status)>;

    Ingest(Storage& storage, std::string spoolPath);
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
    bool Replay();

    Storage& m_storage;
    Spool m_spool;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    WriteBatch m_waiting;
    std::vector<Done> m_waitingDone;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace server

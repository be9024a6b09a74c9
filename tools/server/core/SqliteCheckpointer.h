// Copies a SQLite file's write-ahead log back into the file on a thread and connection of its own, so the
// writer's commits never wait for a checkpoint. Started on the first nudge: a connection that only reads,
// or writes little, never has a thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace server {

class SqliteCheckpointer {
public:
    // Frames in the log past which a commit asks for a checkpoint: SQLite's own default.
    static constexpr int kFrames = 1000;
    // A log can restart from its beginning only once all of it is copied, which a writer that never pauses
    // never lets this thread finish. Past this many frames the writer copies the rest itself (little: the
    // thread has done most of it), and its next commit restarts the log.
    static constexpr int kMostFrames = 8 * kFrames;
    // Commits of this many frames (a megabyte at the default page) or more leave checkpoints to the thread.
    static constexpr int kLargeCommitFrames = 256;

    explicit SqliteCheckpointer(std::string path) : m_path(std::move(path)) {}
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // From the committing thread. False when the checkpointer cannot run: the caller checkpoints itself.
    bool Nudge();

private:
    void Loop(sqlite3* db);

    const std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stopping = false;
    bool m_failed = false;
    std::thread m_thread;
};

}  // namespace server

#include "server/SqliteCheckpointer.h"

#include <sqlite3.h>

namespace server {

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable()) m_thread.join();
}

bool SqliteCheckpointer::Nudge() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failed) return false;
    if (!m_thread.joinable()) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            m_failed = true;
            return false;
        }
        m_thread = std::thread([this, db] { Loop(db); });
    }
    m_wanted = true;
    m_wake.notify_one();
    return true;
}

void SqliteCheckpointer::Loop(sqlite3* db) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || m_wanted; });
        if (m_stopping) break;
        m_wanted = false;
        lock.unlock();
        // Passive: copies what no reader still needs and never blocks the writer. A busy or failed pass is
        // left to the next nudge; the log stays whole meanwhile, so nothing is lost.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

}  // namespace server

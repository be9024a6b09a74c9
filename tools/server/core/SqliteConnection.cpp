// The SQLite backend: one file, write-ahead log, every commit synced.
#include <sqlite3.h>

#include <charconv>

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/SqliteCheckpointer.h"
#include "server/Sql.h"

namespace server {

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& conninfo, std::string& error, bool evenIfDown);

namespace {

class SqliteConnection final : public SqlConnection {
public:
    SqliteConnection(sqlite3* db, const std::string& path)
        : m_db(db), m_checkpointer(std::make_unique<SqliteCheckpointer>(path)) {
        // Checkpoints are placed by Committed: SQLite's own ran inside the commit that crossed the mark, which
        // at a few megabytes a commit took a third of the writer's time.
        sqlite3_wal_autocheckpoint(m_db, 0);
        sqlite3_wal_hook(m_db, &SqliteConnection::Committed, this);
    }
    ~SqliteConnection() override {
        m_checkpointer.reset();  // before the close, whose own last checkpoint then has the file alone
        for (auto& [sql, prepared] : m_statements) sqlite3_finalize(prepared.stmt);
        sqlite3_close_v2(m_db);
    }

    Dialect dialect() const override { return Dialect::Sqlite; }

    SqlResult exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        SqlResult result;
        Prepared* prepared = Prepare(sql, result);
        if (prepared) Run(*prepared, params.data(), params.size(), result);
        return result;
    }

    // Rows of a statement at a time, the statements prepared once: a full one for kRowsAStatement rows,
    // a one-row one for what remains.
    SqlResult insertRows(const std::string& table, const std::vector<std::string>& columns,
                         const std::vector<SqlValue>& values) override {
        SqlResult result;
        const size_t width = columns.size();
        if (width == 0 || values.size() % width != 0) {
            result.error = "insertRows: " + std::to_string(values.size()) + " values do not fill rows of " +
                           std::to_string(width) + " columns";
            return result;
        }
        const size_t rows = values.size() / width;
        result.ok = true;
        for (size_t first = 0; first < rows && result.ok;) {
            const size_t take = rows - first >= kRowsAStatement ? kRowsAStatement : 1;
            Prepared* prepared = Prepare(InsertSql(table, columns, take), result);
            if (!prepared) break;
            Run(*prepared, values.data() + first * width, take * width, result);
            first += take;
        }
        return result;
    }

    SqlResult script(const std::string& sql) override {
        SqlResult result;
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            result.error = message ? message : sqlite3_errmsg(m_db);
            sqlite3_free(message);
            return result;
        }
        result.ok = true;
        return result;
    }

    bool healthy() override { return true; }
    bool reconnect() override { return true; }

private:
    static constexpr size_t kRowsAStatement = 64;

    // After each commit, with the frames now in the log.
    static int Committed(void* self, sqlite3* db, const char* schema, int frames) {
        auto* connection = static_cast<SqliteConnection*>(self);
        int& asked = connection->m_framesAtNudge;
        int& before = connection->m_framesBefore;
        if (frames < asked) asked = 0;  // the log started again
        const int added = frames >= before ? frames - before : frames;
        before = frames;
        // A pass sorts every frame of the log, so one is asked for each kFrames new frames, not each commit.
        if (frames < asked + SqliteCheckpointer::kFrames) return SQLITE_OK;
        asked = frames;
        // Small commits checkpoint here, as SQLite would: a short pause now and then, with the disk the
        // writer's alone between (a second writer syncing beside it doubled the slowest answers). Large ones
        // would spend a third of their time copying, so the other thread does it; past kMostFrames the log
        // must be finished here anyway, and the thread is not woken, so its pass ends and it waits.
        if (added < SqliteCheckpointer::kLargeCommitFrames || frames >= SqliteCheckpointer::kMostFrames ||
            !connection->m_checkpointer->Nudge())
            sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }

    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::vector<int> slots;  // slots[N - 1]: the position "$N" binds to, 0 when absent
    };

    // The same few statements run for every upload: each is prepared once.
    Prepared* Prepare(const std::string& sql, SqlResult& result) {
        Prepared& prepared = m_statements[sql];
        if (prepared.stmt) return &prepared;
        if (sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &prepared.stmt, nullptr) != SQLITE_OK) {
            result.ok = false;
            result.error = sqlite3_errmsg(m_db);
            m_statements.erase(sql);
            return nullptr;
        }
        // SQLite numbers "$N" in order of first appearance: where each $N is bound, as PostgreSQL reads it.
        const int count = sqlite3_bind_parameter_count(prepared.stmt);
        for (int at = 1; at <= count; ++at) {
            const char* name = sqlite3_bind_parameter_name(prepared.stmt, at);
            if (!name || name[0] != '$') continue;
            const size_t n = std::strtoul(name + 1, nullptr, 10);
            if (n == 0) continue;
            if (prepared.slots.size() < n) prepared.slots.resize(n, 0);
            prepared.slots[n - 1] = at;
        }
        return &prepared;
    }

    const std::string& InsertSql(const std::string& table, const std::vector<std::string>& columns, size_t rows) {
        std::string key = table + '/' + std::to_string(rows);
        for (const std::string& c : columns) key += '/' + c;
        std::string& sql = m_insertSql[key];
        if (!sql.empty()) return sql;
        sql = "INSERT INTO " + table + " (";
        for (size_t c = 0; c < columns.size(); ++c) sql += (c ? ", " : "") + columns[c];
        sql += ") VALUES ";
        for (size_t r = 0, n = 1; r < rows; ++r) {
            sql += r ? ", (" : "(";
            for (size_t c = 0; c < columns.size(); ++c, ++n) sql += (c ? ", $" : "$") + std::to_string(n);
            sql += ")";
        }
        return sql;
    }

    // Binds, steps to the end, resets. result.ok false with the message on failure; rows appended.
    void Run(Prepared& prepared, const SqlValue* params, size_t count, SqlResult& result) {
        sqlite3_stmt* stmt = prepared.stmt;
        for (size_t i = 0; i < count && i < prepared.slots.size(); ++i) {
            const int at = prepared.slots[i];
            if (at == 0) continue;
            const SqlValue& v = params[i];
            if (std::holds_alternative<std::nullptr_t>(v)) {
                sqlite3_bind_null(stmt, at);
            } else if (const auto* n = std::get_if<int64_t>(&v)) {
                sqlite3_bind_int64(stmt, at, *n);
            } else if (const auto* d = std::get_if<double>(&v)) {
                sqlite3_bind_double(stmt, at, *d);
            } else if (const auto* s = std::get_if<std::string>(&v)) {
                // The values outlive the step: bound in place, no copy.
                sqlite3_bind_text64(stmt, at, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else {
                const Blob& b = std::get<Blob>(v);
                sqlite3_bind_blob64(stmt, at, b.bytes.data(), b.bytes.size(), SQLITE_STATIC);
            }
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            SqlRow row;
            const int n = sqlite3_column_count(stmt);
            for (int c = 0; c < n; ++c) {
                const int type = sqlite3_column_type(stmt, c);
                if (type == SQLITE_NULL) {
                    row.emplace_back();
                    continue;
                }
                if (type == SQLITE_FLOAT) {
                    // SQLite's own text of a double keeps 15 digits; this one reads back as the same double.
                    char digits[32];
                    char* end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_double(stmt, c)).ptr;
                    row.emplace_back(std::string(digits, end));
                    continue;
                }
                const void* data = sqlite3_column_blob(stmt, c);
                const int size = sqlite3_column_bytes(stmt, c);
                row.emplace_back(std::string(static_cast<const char*>(data), data ? static_cast<size_t>(size) : 0));
            }
            result.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            result.ok = false;
            result.error = sqlite3_errmsg(m_db);
            result.rows.clear();
        } else {
            result.ok = true;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

    sqlite3* m_db;
    std::unique_ptr<SqliteCheckpointer> m_checkpointer;
    int m_framesAtNudge = 0;  // the log's length when a checkpoint was last asked for
    int m_framesBefore = 0;   // the log's length after the commit before this one
    std::unordered_map<std::string, Prepared> m_statements;
    std::unordered_map<std::string, std::string> m_insertSql;  // table, row count and columns -> the statement
};

}  // namespace

bool IsPostgresTarget(const std::string& target) {
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0 ||
           target.find('=') != std::string::npos;
}

std::unique_ptr<SqlConnection> OpenDatabase(const std::string& target, std::string& error, bool evenIfDown) {
    if (IsPostgresTarget(target)) return OpenPostgres(target, error, evenIfDown);
    sqlite3* db = nullptr;
    // No mutex of SQLite's own: the storage lets one thread at a time at the connection, and a lock taken
    // for every bind of every value cost a seventh of the writer's time.
    if (sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open the database " + target + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    auto connection = std::make_unique<SqliteConnection>(db, target);
    // An acknowledged upload must survive a power cut: the log is synced at every commit. The cache (32 MiB)
    // holds a whole group commit, so no page spills into the log before the commit.
    SqlResult set = connection->script(
        "PRAGMA journal_mode=WAL; PRAGMA cache_size=-32768; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    if (!set) {
        error = "cannot set up the database " + target + ": " + set.error;
        return nullptr;
    }
    return connection;
}

}  // namespace server

// A database connection as the storage sees it: parameterised statements in one SQL text both backends read
// ("$1", "$2"... placeholders), values passed apart from the text, rows read back as bytes. A connection
// serves one thread at a time: its owner (the storage) holds a lock around each use.
#pragma once

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace server {

// Bytes stored as a blob (SQLite BLOB, PostgreSQL bytea), as opposed to text.
struct Blob {
    std::string bytes;
};

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string, Blob>;
using SqlRow = std::vector<std::optional<std::string>>;  // each column as text (a blob as its bytes), nullopt for NULL

// A column's text as a whole number; 0 for NULL or text that is not one.
inline int64_t ColumnInt(const std::optional<std::string>& text) {
    int64_t v = 0;
    if (text) std::from_chars(text->data(), text->data() + text->size(), v);
    return v;
}

struct SqlResult {
    bool ok = false;
    std::string error;  // the backend's message when !ok
    std::vector<SqlRow> rows;

    explicit operator bool() const { return ok; }
};

enum class Dialect { Sqlite, Postgres };

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual Dialect dialect() const = 0;
    // One statement. Blob columns come back as their bytes.
    virtual SqlResult exec(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // Many rows into one table, values row after row (columns.size() a row), in as few round trips as the
    // backend allows: the writes of a whole group commit cost a handful of them, not one a row.
    // Table and column names come from code, never from outside.
    virtual SqlResult insertRows(const std::string& table, const std::vector<std::string>& columns,
                                 const std::vector<SqlValue>& values) = 0;
    // Several statements, no parameters (schema changes).
    virtual SqlResult script(const std::string& sql) = 0;
    // False once the server went away; reconnect() tries again.
    virtual bool healthy() = 0;
    virtual bool reconnect() = 0;
};

// "postgresql://..." / "postgres://..." or a conninfo with "=" in it opens PostgreSQL; anything else is a
// path of an SQLite file. Null, with the reason in error, when it cannot be opened. evenIfDown: a PostgreSQL
// server that cannot be reached still gives a connection, unhealthy (the reason in error), that reconnect()
// brings up once the server is back.
std::unique_ptr<SqlConnection> OpenDatabase(const std::string& target, std::string& error, bool evenIfDown = false);

// Whether OpenDatabase takes the target for PostgreSQL.
bool IsPostgresTarget(const std::string& target);

}  // namespace server

// The PostgreSQL backend over libpq: values travel apart from the statement (text, blobs as binary).
#include <libpq-fe.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/Sql.h"

namespace server {

namespace {

constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kTextOid = 25;
constexpr Oid kFloat8Oid = 701;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// bytea in text results: "\x" and two hex digits a byte.
std::string DecodeBytea(const char* text, size_t size) {
    std::string out;
    if (size < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text, size);
    out.reserve((size - 2) / 2);
    for (size_t i = 2; i + 1 < size; i += 2) out += static_cast<char>(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
    return out;
}

constexpr size_t kCopyChunkBytes = 1 << 20;

// The shortest text that reads back as the same double.
std::string DoubleText(double d) {
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, d).ptr);
}

// A value as COPY's text form reads it: \N for NULL; backslash, tab, newline and return escaped; a blob as
// bytea's hex input, whose leading backslash COPY wants doubled.
void AppendCopyValue(std::string& out, const SqlValue& v) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (std::holds_alternative<std::nullptr_t>(v)) {
        out += "\\N";
    } else if (const auto* n = std::get_if<int64_t>(&v)) {
        char digits[24];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, *n).ptr);
    } else if (const auto* d = std::get_if<double>(&v)) {
        out += DoubleText(*d);
    } else if (const auto* s = std::get_if<std::string>(&v)) {
        for (char c : *s) {
            switch (c) {
                case '\\': out += "\\\\"; break;
                case '\t': out += "\\t"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                default: out += c;
            }
        }
    } else {
        const std::string& bytes = std::get<Blob>(v).bytes;
        out += "\\\\x";
        const size_t at = out.size();
        out.resize(at + bytes.size() * 2);
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            out[at + 2 * i] = kHex[b >> 4];
            out[at + 2 * i + 1] = kHex[b & 15];
        }
    }
}

void AppendBigEndian(std::string& out, uint64_t v, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// A value in binary COPY's form for a column of the given type: its length, then the type's own binary
// form. False when the value's kind is not the column's, which binary input would misread.
bool AppendBinaryValue(std::string& out, const SqlValue& v, Oid type) {
    if (std::holds_alternative<std::nullptr_t>(v)) {
        AppendBigEndian(out, 0xffffffffu, 4);  // -1: NULL
        return true;
    }
    if (const auto* n = std::get_if<int64_t>(&v)) {
        if (type != kInt8Oid) return false;
        AppendBigEndian(out, 8, 4);
        AppendBigEndian(out, static_cast<uint64_t>(*n), 8);
        return true;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        if (type != kFloat8Oid) return false;
        AppendBigEndian(out, 8, 4);
        AppendBigEndian(out, std::bit_cast<uint64_t>(*d), 8);
        return true;
    }
    // Text and bytea both take their bytes as they are; the server still checks text's encoding.
    if (type != kTextOid && type != kByteaOid) return false;
    const std::string& bytes = std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::get<Blob>(v).bytes;
    if (bytes.size() > 0x7fffffffu) return false;
    AppendBigEndian(out, bytes.size(), 4);
    out += bytes;
    return true;
}

class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(PGconn* conn) : m_conn(conn) {
        if (healthy()) SetUpSession();
    }
    ~PostgresConnection() override { PQfinish(m_conn); }

    Dialect dialect() const override { return Dialect::Postgres; }

    SqlResult exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        std::vector<int> lengths(params.size(), 0);
        std::vector<int> formats(params.size(), 0);
        for (size_t i = 0; i < params.size(); ++i) {
            const SqlValue& v = params[i];
            if (const auto* n = std::get_if<int64_t>(&v)) {
                texts[i] = std::to_string(*n);
            } else if (const auto* d = std::get_if<double>(&v)) {
                texts[i] = DoubleText(*d);
            } else if (const auto* s = std::get_if<std::string>(&v)) {
                texts[i] = *s;
            } else if (const auto* b = std::get_if<Blob>(&v)) {
                texts[i] = b->bytes;
                formats[i] = 1;
            } else {
                continue;  // NULL
            }
            values[i] = texts[i].data();
            lengths[i] = static_cast<int>(texts[i].size());
        }
        // The same few statements run for every upload: each is parsed and planned once a connection.
        auto found = m_prepared.find(sql);
        if (found == m_prepared.end()) {
            const std::string name = std::string("s").append(std::to_string(m_prepared.size()));
            SqlResult made = Collect(PQprepare(m_conn, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr));
            if (!made) return made;
            found = m_prepared.emplace(sql, name).first;
        }
        PGresult* res = PQexecPrepared(m_conn, found->second.c_str(), static_cast<int>(params.size()), values.data(),
                                       lengths.data(), formats.data(), 0);
        return Collect(res);
    }

    // COPY ... FROM STDIN: one statement and one stream of data whatever the number of rows.
    SqlResult insertRows(const std::string& table, const std::vector<std::string>& columns,
                         const std::vector<SqlValue>& values) override {
        SqlResult result;
        if (columns.empty() || values.size() % columns.size() != 0) {
            result.error = "insertRows: " + std::to_string(values.size()) + " values do not fill rows of " +
                           std::to_string(columns.size()) + " columns";
            return result;
        }
        if (values.empty()) {
            result.ok = true;
            return result;
        }
        // Binary when every value fits its column's type: the text form spells blobs in hex, and reading that
        // back cost the server more than storing the rows.
        std::string data;
        const std::vector<Oid>* types = ColumnTypes(table, columns);
        bool binary = types != nullptr;
        if (binary) {
            static constexpr char kSignature[] = "PGCOPY\n\377\r\n";
            data.assign(kSignature, sizeof kSignature);  // with its closing zero byte, as the format wants
            AppendBigEndian(data, 0, 4);                 // flags
            AppendBigEndian(data, 0, 4);                 // header extension length
            for (size_t i = 0; i < values.size() && binary; ++i) {
                if (i % columns.size() == 0) AppendBigEndian(data, columns.size(), 2);
                binary = AppendBinaryValue(data, values[i], (*types)[i % columns.size()]);
            }
            AppendBigEndian(data, 0xffff, 2);  // -1: the end
        }
        if (!binary) {
            data.clear();
            for (size_t i = 0; i < values.size(); ++i) {
                AppendCopyValue(data, values[i]);
                data += (i + 1) % columns.size() == 0 ? '\n' : '\t';
            }
        }
        std::string sql = "COPY " + table + " (";
        for (size_t c = 0; c < columns.size(); ++c) sql += (c ? ", " : "") + columns[c];
        sql += binary ? ") FROM STDIN (FORMAT binary)" : ") FROM STDIN";
        PGresult* started = PQexec(m_conn, sql.c_str());
        if (PQresultStatus(started) != PGRES_COPY_IN) return Collect(started);
        PQclear(started);
        bool sent = true;
        for (size_t at = 0; at < data.size() && sent; at += kCopyChunkBytes) {
            const size_t size = std::min(kCopyChunkBytes, data.size() - at);
            sent = PQputCopyData(m_conn, data.data() + at, static_cast<int>(size)) == 1;
        }
        // A failed send still ends the copy, so the connection leaves COPY state and reports why.
        PQputCopyEnd(m_conn, sent ? nullptr : "the data could not be sent");
        PGresult* res = PQgetResult(m_conn);
        result = Collect(res);
        while ((res = PQgetResult(m_conn)) != nullptr) PQclear(res);
        return result;
    }

    SqlResult script(const std::string& sql) override { return Collect(PQexec(m_conn, sql.c_str())); }

    bool healthy() override { return PQstatus(m_conn) == CONNECTION_OK; }

    bool reconnect() override {
        m_prepared.clear();  // they belonged to the session that went
        m_columnTypes.clear();
        PQreset(m_conn);
        if (!healthy()) return false;
        SetUpSession();
        return true;
    }

private:
    // Bodies of a few hundred records pass the size PostgreSQL compresses at; its own compressor (pglz) then
    // costs more than the rest of an upload's writes. lz4, where the server has it, is several times faster;
    // without it the default stays.
    void SetUpSession() { PQclear(PQexec(m_conn, "SET default_toast_compression = 'lz4'")); }

    // The types of a table's columns, in the order given; read once a session. Null when unknown.
    const std::vector<Oid>* ColumnTypes(const std::string& table, const std::vector<std::string>& columns) {
        std::string key = table;
        for (const std::string& c : columns) key.append("/").append(c);
        auto found = m_columnTypes.find(key);
        if (found != m_columnTypes.end()) return &found->second;
        SqlResult r = exec("SELECT attname, atttypid FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 "
                           "AND NOT attisdropped",
                           {table});
        if (!r) return nullptr;
        std::unordered_map<std::string, Oid> byName;
        for (const SqlRow& row : r.rows) {
            Oid type = 0;
            if (row.size() != 2 || !row[0] || !row[1] ||
                std::from_chars(row[1]->data(), row[1]->data() + row[1]->size(), type).ec != std::errc())
                return nullptr;
            byName[*row[0]] = type;
        }
        std::vector<Oid> types;
        for (const std::string& c : columns) {
            auto t = byName.find(c);
            if (t == byName.end()) return nullptr;  // COPY itself says what is wrong
            types.push_back(t->second);
        }
        return &m_columnTypes.emplace(key, std::move(types)).first->second;
    }

    SqlResult Collect(PGresult* res) {
        SqlResult result;
        const ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            result.error = PQresultErrorMessage(res);
            if (result.error.empty()) result.error = PQerrorMessage(m_conn);
            while (!result.error.empty() && result.error.back() == '\n') result.error.pop_back();
            PQclear(res);
            return result;
        }
        const int rows = PQntuples(res), cols = PQnfields(res);
        result.rows.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            SqlRow row;
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(res, r, c)) {
                    row.emplace_back();
                    continue;
                }
                const char* text = PQgetvalue(res, r, c);
                const size_t size = static_cast<size_t>(PQgetlength(res, r, c));
                row.emplace_back(PQftype(res, c) == kByteaOid ? DecodeBytea(text, size) : std::string(text, size));
            }
            result.rows.push_back(std::move(row));
        }
        result.ok = true;
        PQclear(res);
        return result;
    }

    PGconn* m_conn;
    std::unordered_map<std::string, std::string> m_prepared;  // statement text -> its name in the session
    std::unordered_map<std::string, std::vector<Oid>> m_columnTypes;  // table and columns -> their types
};

void IgnoreNotice(void*, const char*) {}

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& conninfo, std::string& error, bool evenIfDown) {
    // A target that is no conninfo at all never comes up: it is refused now, whatever evenIfDown says.
    char* parseError = nullptr;
    if (PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError)) {
        PQconninfoFree(options);
    } else {
        error = std::string("cannot connect to PostgreSQL: ") + (parseError ? parseError : "out of memory");
        while (!error.empty() && error.back() == '\n') error.pop_back();
        PQfreemem(parseError);
        return nullptr;
    }
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (!conn) {
        error = "cannot connect to PostgreSQL: out of memory";
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        error = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn);
        while (!error.empty() && error.back() == '\n') error.pop_back();
        // libpq's hint goes on a line of its own; a log line and a refusal are one line.
        for (size_t at = error.find('\n'); at != std::string::npos; at = error.find('\n', at)) {
            const size_t next = error.find_first_not_of(" \t", at + 1);
            error.replace(at, (next == std::string::npos ? error.size() : next) - at, " ");
        }
        if (!evenIfDown) {
            PQfinish(conn);
            return nullptr;
        }
    }
    // "relation already exists, skipping" and the like are not the operator's business.
    PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
    return std::make_unique<PostgresConnection>(conn);
}

}  // namespace server

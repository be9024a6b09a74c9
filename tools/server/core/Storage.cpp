/*
 * Stores uploads, odds versions, odds requests and refusals in SQL tables and reads them back,
 * over one connection guarded by m_mutex. A write batch enters through Commit, which opens a
 * transaction, lets InsertUploads number the uploads and flag repeats, passes those that count to
 * InsertParsed, adds requests and refusals, then commits or rolls back. Reparse feeds InsertParsed
 * again from stored bodies, and Publish appends an odds version only if the caller's base is still
 * the latest. The mutex is not recursive: Begin, Abort, NewIds, InsertUploads and InsertParsed run
 * under the caller's lock, while OddsWhere takes it itself. Migrate has to bring the schema up
 * before the other tables are used.
 */
#include "server/Storage.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "server/Migrations.h"
#include "server/Odds.h"

namespace server {

namespace {

// NULL and an empty string both come out as "", so this suits only columns where the difference
// does not matter; device, gameid and the like are copied as optionals instead.
std::string Text(const std::optional<std::string>& text) { return text.value_or(""); }

// An absent value becomes SQL NULL, while one that is present goes in as a Blob even when empty,
// so the two cases are not merged on the way in.
SqlValue OptBlob(const std::optional<std::string>& v) {
    if (!v) return nullptr;
    return Blob{*v};
}

// Reads by position: the SELECT lists in OddsWhere and OddsHistory must both keep the order
// version, author, created, comment, hash, answer.
OddsVersion OddsFromRow(const SqlRow& r) {
    return {ColumnInt(r[0]), Text(r[1]), ColumnInt(r[2]), Text(r[3]), Text(r[4]), Text(r[5])};
}

// The indexes follow kUploadColumns, so a column added or moved there has to be changed here as
// well. A NULL parse_error, which is what a successful parse stores, reads back as an empty
// string.
StoredUpload UploadFromRow(const SqlRow& r) {
    StoredUpload u;
    u.id = ColumnInt(r[0]);
    u.time = ColumnInt(r[1]);
    u.peer = Text(r[2]);
    u.body = Text(r[3]);
    u.device = r[4];
    u.parseState = Text(r[5]);
    u.parseError = Text(r[6]);
    u.parserVersion = static_cast<int>(ColumnInt(r[7]));
    u.duplicate = ColumnInt(r[8]) != 0;
    return u;
}

constexpr const char* kUploadColumns =
    "id, time, peer, body, device, parse_state, parse_error, parser_version, duplicate";

}  // namespace

std::unique_ptr<Storage> Storage::Open(const std::string& target, std::string& error, bool evenIfDown) {
    std::unique_ptr<SqlConnection> db = OpenDatabase(target, error, evenIfDown);
    // OpenDatabase has the error string to fill in; nothing is added to it here.
    if (!db) return nullptr;
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<Storage>(new Storage(std::move(db)));
}

// Methods that open a transaction hold the same lock until it ends, so a statement sent through
// here cannot land inside another thread's transaction on this Storage.
SqlResult Storage::Exec(const std::string& sql, const std::vector<SqlValue>& params) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_db->exec(sql, params);
}

// The caller must hold m_mutex and keep it until COMMIT or Abort, because the transaction belongs
// to the shared connection. NewIds also depends on the immediate lock when it numbers rows on
// SQLite.
bool Storage::Begin() {
    // SQLite: take the write lock now, so a transaction never fails half-way for want of it.
    return m_db->script(m_db->dialect() == Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN").ok;
}

// The result is ignored on purpose of use: callers also come here after a failed BEGIN or COMMIT,
// when there may be no transaction left to roll back.
void Storage::Abort() { m_db->script("ROLLBACK"); }

// A database that Migrate has never touched has no schema_version table, so the query fails and
// this gives -1, not 0.
int Storage::SchemaVersion() {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqlResult r = m_db->exec("SELECT version FROM schema_version");
    if (!r || r.rows.empty()) return -1;
    return static_cast<int>(ColumnInt(r.rows[0][0]));
}

// Runs in two stages: schema_version is created and read in a transaction of its own, then each
// pending migration gets its own transaction together with its version number. A failure at step 5
// therefore leaves steps up to 4 committed, with result.to at 4 and ok false, and a later call
// resumes at 5.
Storage::MigrateResult Storage::Migrate(int upTo) {
    std::lock_guard<std::mutex> lock(m_mutex);
    MigrateResult result;
    // Returns a copy of result as it stands, so from and to still tell how far the work got.
    auto fail = [&](const std::string& what, const std::string& why) {
        Abort();
        result.error = what + ": " + why;
        return result;
    };
    if (!Begin()) return fail("cannot start a transaction", "the database is not reachable");
    SqlResult made = m_db->script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    if (!made) return fail("cannot create schema_version", made.error);
    SqlResult read = m_db->exec("SELECT version FROM schema_version");
    if (!read) return fail("cannot read schema_version", read.error);
    // A table just created has no row. Version 0 is inserted because the later steps use UPDATE,
    // which would change nothing without a row to act on.
    if (read.rows.empty()) {
        SqlResult first = m_db->exec("INSERT INTO schema_version (version) VALUES (0)");
        if (!first) return fail("cannot write schema_version", first.error);
    }
    if (!m_db->script("COMMIT").ok) return fail("cannot commit", "schema_version");
    // read was filled before the INSERT, so its rows are still empty for a new database and the
    // starting version is 0.
    result.from = read.rows.empty() ? 0 : static_cast<int>(ColumnInt(read.rows[0][0]));
    result.to = result.from;
    // Stops before any migration runs against a schema this binary does not know. The transaction
    // is already committed, so there is nothing to abort.
    if (result.from > LatestSchemaVersion()) {
        result.error = "the database's schema version " + std::to_string(result.from) +
                       " is newer than this server's " + std::to_string(LatestSchemaVersion()) +
                       ": run a newer mirefin-server";
        return result;
    }
    for (const Migration& m : Migrations()) {
        // Skips what is already applied and, when upTo is not negative, what lies beyond it. From
        // version 2 with upTo 4, steps 1 and 2 are skipped, 3 and 4 run, and 5 is left. As
        // result.to rises with each step, Migrations() must be in ascending order: a lower version
        // listed after a higher one would be passed over.
        if (m.version <= result.to || (upTo >= 0 && m.version > upTo)) continue;
        const std::string step = "migration " + std::to_string(m.version);
        if (!Begin()) return fail(step, "cannot start a transaction");
        SqlResult applied = m_db->script(MigrationSql(m, m_db->dialect()));
        if (!applied) return fail(step, applied.error);
        // Written in the same transaction as the migration, so the recorded version cannot
        // disagree with the schema if either of them fails.
        SqlResult noted = m_db->exec("UPDATE schema_version SET version = $1", {int64_t{m.version}});
        if (!noted) return fail(step, noted.error);
        if (!m_db->script("COMMIT").ok) return fail(step, "commit failed");
        result.to = m.version;
    }
    result.ok = true;
    return result;
}

// The clause is pasted into the SQL as it is, so it should be fixed text with its values in
// params. No matching row and a failed query both give nullopt.
std::optional<OddsVersion> Storage::OddsWhere(const std::string& clause, const std::vector<SqlValue>& params) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqlResult r = m_db->exec("SELECT version, author, created, comment, hash, answer FROM odds_versions " + clause, params);
    if (!r || r.rows.empty()) return std::nullopt;
    return OddsFromRow(r.rows[0]);
}

std::optional<OddsVersion> Storage::LatestOdds() { return OddsWhere("ORDER BY version DESC LIMIT 1", {}); }

std::optional<OddsVersion> Storage::Odds(int64_t version) { return OddsWhere("WHERE version = $1", {version}); }

std::vector<OddsVersion> Storage::OddsHistory() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<OddsVersion> list;
    SqlResult r = m_db->exec("SELECT version, author, created, comment, hash, answer FROM odds_versions ORDER BY version");
    for (const SqlRow& row : r.rows) list.push_back(OddsFromRow(row));
    return list;
}

// The latest version is read and compared with base inside the transaction that inserts base + 1.
// With 7 stored, base 7 publishes version 8, while base 6 returns Stale with version 7 so the
// caller can see what it missed. On an empty table the latest counts as 0, so the first version is
// published with base 0.
PublishResult Storage::Publish(int64_t base, const std::string& author, const std::string& comment,
                               const std::string& answer, int64_t time) {
    PublishResult result;
    // Needs no database, so it runs before the lock is taken and a bad answer does not hold up
    // other threads.
    if (std::optional<std::string> problem = CheckAnswer(answer)) {
        result.status = PublishResult::Status::Invalid;
        result.error = *problem;
        return result;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!Begin()) {
        // The status is left at its default, Failed, on this and the other database errors; only
        // Invalid, Stale and Published are set explicitly.
        result.error = "the database is not reachable";
        return result;
    }
    SqlResult latest = m_db->exec("SELECT COALESCE(MAX(version), 0) FROM odds_versions");
    if (!latest || latest.rows.empty()) {
        Abort();
        result.error = latest.error;
        return result;
    }
    result.version = ColumnInt(latest.rows[0][0]);
    if (result.version != base) {
        Abort();
        result.status = PublishResult::Status::Stale;
        result.error = "the latest version is " + std::to_string(result.version) + ", not " + std::to_string(base);
        return result;
    }
    SqlResult added = m_db->exec(
        "INSERT INTO odds_versions (version, author, created, comment, hash, answer) VALUES ($1, $2, $3, $4, $5, $6)",
        {base + 1, author, time, comment, AnswerHash(answer), answer});
    if (!added || !m_db->script("COMMIT").ok) {
        Abort();
        // Tells a lost connection, which stays Failed, from a refused insert, which is reported as
        // Stale.
        if (!m_db->healthy()) {
            result.error = "the database went away: " + added.error;
            return result;
        }
        // Another publisher took the number first (PostgreSQL lets both read the same latest).
        result.status = PublishResult::Status::Stale;
        result.error = "another version was published meanwhile: " + added.error;
        return result;
    }
    result.status = PublishResult::Status::Published;
    result.version = base + 1;
    return result;
}

// Takes no lock of its own: Odds and Publish each lock m_mutex, and holding it across them would
// deadlock. The old version only supplies the answer; base gets the same staleness check as any
// other publish, so going back to version 3 from latest 9 creates version 10.
PublishResult Storage::RollBackTo(int64_t old, int64_t base, const std::string& author, const std::string& comment,
                                  int64_t time) {
    std::optional<OddsVersion> from = Odds(old);
    if (!from) {
        PublishResult r;
        r.status = PublishResult::Status::Invalid;
        r.error = "no odds version " + std::to_string(old);
        return r;
    }
    return Publish(base, author, comment.empty() ? "rollback to version " + std::to_string(old) : comment, from->answer,
                   time);
}

// Builds one flat value list per table, row after row, and sends each list with a single
// insertRows call. The caller must have a transaction open and pass only uploads that parsed,
// since the device is dereferenced without a test. The PreparedUpload pointers are borrowed and
// must outlive the call.
bool Storage::InsertParsed(const std::vector<std::pair<int64_t, const PreparedUpload*>>& prepared,
                           std::string& error) {
    // The counter names are appended in kCounterColumns order, and the loop over p.counters fills
    // them in that same order. The two must have equal length, or the values of later rows would
    // slide into the wrong columns.
    static const std::vector<std::string> snapshotColumns = [] {
        std::vector<std::string> c = {"upload_id", "device", "platform", "language", "event"};
        c.insert(c.end(), kCounterColumns.begin(), kCounterColumns.end());
        return c;
    }();
    static const std::vector<std::string> recordColumns = {"upload_id", "rounds", "records"};
    static const std::vector<std::string> sumColumns = {"upload_id", "coin_value",     "rounds",      "staked",
                                                        "won",       "staked_squares", "won_squares", "products"};
    static const std::vector<std::string> goldColumns = {"upload_id", "gold", "caught", "missed"};
    std::vector<SqlValue> snapshots, records, sums, golds;
    snapshots.reserve(prepared.size() * snapshotColumns.size());
    records.reserve(prepared.size() * recordColumns.size());
    for (const auto& [id, u] : prepared) {
        const ParsedUpload& p = u->parsed;
        snapshots.insert(snapshots.end(), {id, Blob{*p.device}, p.platform, p.language, int64_t{p.event}});
        for (int32_t c : p.counters) snapshots.emplace_back(int64_t{c});
        // The number of records is stored beside the packed bytes because RoundRecords passes it
        // to the unpacker when reading them back.
        records.insert(records.end(), {id, static_cast<int64_t>(p.records.size()), Blob{u->packedRecords}});
        for (const RoundSums& r : u->sums) {
            sums.insert(sums.end(), {id, r.coinValue, r.rounds, r.staked, r.won, r.stakedSquares, r.wonSquares, r.products});
        }
        for (const GoldCounts& g : u->golds) golds.insert(golds.end(), {id, g.gold, g.caught, g.missed});
    }
    // The lists go in as pointers so that the tuples do not copy them. A list may be empty, for
    // instance when each upload of the batch is a duplicate.
    for (auto [table, columns, values] : {std::tuple{"counter_snapshots", &snapshotColumns, &snapshots},
                                          std::tuple{"round_records", &recordColumns, &records},
                                          std::tuple{"round_sums", &sumColumns, &sums},
                                          std::tuple{"gold_sums", &goldColumns, &golds}}) {
        SqlResult added = m_db->insertRows(table, *columns, *values);
        if (!added) {
            error = added.error;
            return false;
        }
    }
    return true;
}

// Ids are fixed before the insert so that the upload rows and the rows that refer to them can be
// built together. The table name is pasted into the SQL, so it must be a constant from the code.
bool Storage::NewIds(const char* table, size_t count, std::vector<int64_t>& ids, std::string& error) {
    ids.clear();
    if (count == 0) return true;
    ids.reserve(count);
    if (m_db->dialect() == Dialect::Postgres) {
        // Taken from the column's own sequence, so rows the database numbers itself never collide with these.
        SqlResult r = m_db->exec(std::string("SELECT nextval(pg_get_serial_sequence('") + table +
                                     "', 'id')) FROM generate_series(1, $1)",
                                 {static_cast<int64_t>(count)});
        if (!r || r.rows.size() != count) {
            error = r.ok ? "the id sequence gave too few ids" : r.error;
            return false;
        }
        for (const SqlRow& row : r.rows) ids.push_back(ColumnInt(row[0]));
        // Callers pair ids with uploads by index, so sorting makes id order match batch order.
        // Sequence values are not given back on rollback, so an aborted batch leaves a gap.
        std::sort(ids.begin(), ids.end());
        return true;
    }
    // SQLite: the transaction holds the write lock, so the ids after the largest are this batch's.
    SqlResult r = m_db->exec(std::string("SELECT COALESCE(MAX(id), 0) FROM ") + table);
    if (!r || r.rows.empty()) {
        error = r.error;
        return false;
    }
    // With 41 as the largest id and a count of 3, the batch gets 42, 43 and 44; an empty table
    // starts at 1.
    const int64_t last = ColumnInt(r.rows[0][0]);
    for (size_t i = 1; i <= count; ++i) ids.push_back(last + static_cast<int64_t>(i));
    return true;
}

// Works in four steps: prepare each body, look up when each hash was last stored, assign ids and
// flag repeats, then insert the upload rows and the figures of those that count. A body that does
// not parse is no error here; it is stored as "failed". Only a database failure returns false, and
// the caller must then roll back.
bool Storage::InsertUploads(const std::vector<IncomingUpload>& uploads, std::vector<int64_t>& ids, std::string& error) {
    if (uploads.empty()) return true;
    // Worked out by the receiving threads; only what a replayed spool brings is prepared here.
    std::vector<std::shared_ptr<const PreparedUpload>> prepared;
    prepared.reserve(uploads.size());
    for (const IncomingUpload& u : uploads)
        prepared.push_back(u.prepared ? u.prepared : std::make_shared<const PreparedUpload>(PrepareUpload(u.body)));
    std::vector<std::string> hashes;
    hashes.reserve(uploads.size());
    for (const auto& p : prepared) hashes.push_back(p->hash);

    // The newest stored time of each hash, by one prepared statement whatever the group's size: PostgreSQL
    // takes all the hashes as one array (hex digits, nothing to quote in its text form); SQLite, which has no
    // arrays, a list of a fixed width, the last hash repeated to fill it.
    std::unordered_map<std::string, int64_t> newest;
    // Both queries return the hash first and its newest time second, so one reader serves the two
    // dialects.
    auto collect = [&](const std::string& sql, const std::vector<SqlValue>& params) {
        SqlResult seen = m_db->exec(sql, params);
        if (!seen) {
            error = seen.error;
            return false;
        }
        for (const SqlRow& row : seen.rows)
            if (row[1]) newest[Text(row[0])] = ColumnInt(row[1]);  // NULL: never stored
        return true;
    };
    if (m_db->dialect() == Dialect::Postgres) {
        std::string array = "{";
        // The size is 1 while only the brace is there, so the first hash gets no comma: two hashes
        // ab and cd give {ab,cd}.
        for (const std::string& h : hashes) array.append(array.size() > 1 ? "," : "").append(h);
        array += "}";
        // One probe of the (hash, time) index for each hash, its newest entry: a plan that needs no statistics.
        // "body_hash = ANY($1)" is planned by the column's statistics, which an empty table's ANALYZE does not
        // make, and without them PostgreSQL takes 64 hashes for most of the table and scans it.
        if (!collect("SELECT hash, (SELECT MAX(time) FROM uploads WHERE body_hash = hash) FROM unnest($1::text[]) AS hash",
                     {std::move(array)}))
            return false;
    } else {
        constexpr size_t kHashesAStatement = 64;
        // Built once, since the text is the same for each group: 64 placeholders, $1 to $64.
        static const std::string seenSql = [] {
            std::string sql = "SELECT body_hash, MAX(time) FROM uploads WHERE body_hash IN (";
            for (size_t i = 1; i <= kHashesAStatement; ++i) sql += (i > 1 ? ", $" : "$") + std::to_string(i);
            return sql + ") GROUP BY body_hash";
        }();
        // With 65 hashes the first pass takes indexes 0 to 63, and the second takes index 64 and
        // repeats it 63 times. The repeats are harmless, as IN matches a row once however often
        // its value is listed.
        for (size_t first = 0; first < hashes.size(); first += kHashesAStatement) {
            std::vector<SqlValue> some;
            some.reserve(kHashesAStatement);
            for (size_t i = 0; i < kHashesAStatement; ++i)
                some.emplace_back(hashes[std::min(first + i, hashes.size() - 1)]);
            if (!collect(seenSql, some)) return false;
        }
    }

    if (!NewIds("uploads", uploads.size(), ids, error)) return false;
    static const std::vector<std::string> columns = {"id", "body", "time", "peer", "body_hash", "device",
                                                     "parse_state", "parse_error", "parser_version", "duplicate"};
    std::vector<SqlValue> values;
    values.reserve(uploads.size() * columns.size());
    std::vector<std::pair<int64_t, const PreparedUpload*>> figures;
    figures.reserve(uploads.size());
    for (size_t i = 0; i < uploads.size(); ++i) {
        const IncomingUpload& u = uploads[i];
        // Same bytes within the window, stored before or earlier in this batch.
        auto [at, fresh] = newest.try_emplace(hashes[i], u.time);
        // The window includes its far edge: with 600 seconds, bytes stored at 1000 make an upload
        // at 1600 a duplicate, but not one at 1601. A fresh hash has just been entered with this
        // upload's own time, so fresh has to be tested first.
        const bool duplicate = !fresh && at->second >= u.time - kDuplicateWindowSeconds;
        // Duplicates move the time forward too, so repeats at 1000, 1500 and 2000 are one chain:
        // the last is measured against 1500, not 1000. The maximum keeps an upload with an older
        // time from pulling it back.
        if (!fresh) at->second = std::max(at->second, u.time);
        const ParsedUpload& p = prepared[i]->parsed;
        // The hash can be moved out because the lookups are finished and newest holds its own copy
        // of the key. The order of values must match columns above.
        values.insert(values.end(), {ids[i], Blob{u.body}, u.time, u.peer, std::move(hashes[i]), OptBlob(p.device),
                                     std::string(p.ok ? "ok" : "failed"), p.ok ? SqlValue(nullptr) : SqlValue(p.error),
                                     int64_t{kUploadParserVersion}, int64_t{duplicate ? 1 : 0}});
        // A duplicate is kept as it came but stays out of the figures.
        if (p.ok && !duplicate) figures.emplace_back(ids[i], prepared[i].get());
    }
    SqlResult added = m_db->insertRows("uploads", columns, values);
    if (!added) {
        error = added.error;
        return false;
    }
    return InsertParsed(figures, error);
}

// On failure ids ends up empty, and it is filled only after COMMIT succeeds, so a caller cannot
// pick up ids of rows that were rolled back.
bool Storage::Commit(const WriteBatch& batch, std::vector<int64_t>* ids, std::string& error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ids) ids->clear();
    if (!Begin()) {
        error = "cannot start a transaction";
        return false;
    }
    auto fail = [&](const std::string& why) {
        Abort();
        error = why;
        if (ids) ids->clear();
        return false;
    };
    // Each table's rows of the whole batch in one go: the cost of a group is a few round trips, not one a row.
    std::vector<int64_t> uploadIds;
    std::string why;
    // An upload failure ends the batch before the requests and refusals are written; fail then
    // rolls back whatever was inserted.
    if (!InsertUploads(batch.uploads, uploadIds, why)) return fail(why);
    static const std::vector<std::string> requestColumns = {"time",    "peer",    "gameid",         "version_asked",
                                                            "macimei", "counted", "version_served", "status"};
    std::vector<SqlValue> requests;
    requests.reserve(batch.oddsRequests.size() * requestColumns.size());
    // counted is 1 exactly when macimei is present, and a missing macimei or versionServed becomes
    // NULL rather than an empty string or 0.
    for (const OddsRequestRecord& r : batch.oddsRequests) {
        requests.insert(requests.end(),
                        {r.time, r.peer, OptBlob(r.gameid), OptBlob(r.versionAsked),
                         r.macimei ? SqlValue(*r.macimei) : SqlValue(nullptr), int64_t{r.macimei ? 1 : 0},
                         r.versionServed ? SqlValue(*r.versionServed) : SqlValue(nullptr), int64_t{r.status}});
    }
    static const std::vector<std::string> refusalColumns = {"time", "peer", "status", "length"};
    std::vector<SqlValue> refusals;
    refusals.reserve(batch.refusals.size() * refusalColumns.size());
    for (const UploadRefusal& r : batch.refusals) {
        refusals.insert(refusals.end(), {r.time, r.peer, int64_t{r.status}, r.length});
    }
    for (auto [table, columns, values] : {std::tuple{"odds_requests", &requestColumns, &requests},
                                          std::tuple{"upload_refusals", &refusalColumns, &refusals}}) {
        SqlResult added = m_db->insertRows(table, *columns, *values);
        if (!added) return fail(added.error);
    }
    if (!m_db->script("COMMIT").ok) return fail("commit failed");
    if (ids) *ids = std::move(uploadIds);
    return true;
}

std::vector<StoredUpload> Storage::Uploads(bool failedOnly) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<StoredUpload> list;
    SqlResult r = m_db->exec(std::string("SELECT ") + kUploadColumns + " FROM uploads" +
                             (failedOnly ? " WHERE parse_state <> 'ok'" : "") + " ORDER BY id");
    for (const SqlRow& row : r.rows) list.push_back(UploadFromRow(row));
    return list;
}

std::optional<StoredUpload> Storage::Upload(int64_t id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqlResult r = m_db->exec(std::string("SELECT ") + kUploadColumns + " FROM uploads WHERE id = $1", {id});
    if (!r || r.rows.empty()) return std::nullopt;
    return UploadFromRow(r.rows[0]);
}

// Gives an empty list when the upload has no row, as with a duplicate or a failed parse, and also
// when the query fails.
std::vector<RoundRecord> Storage::RoundRecords(int64_t uploadId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqlResult r = m_db->exec("SELECT rounds, records FROM round_records WHERE upload_id = $1", {uploadId});
    std::vector<RoundRecord> list;
    if (!r || r.rows.empty()) return list;
    // Whatever is whole of a damaged packing: the body itself is kept, and reparse makes it anew.
    UnpackRoundRecords(r.rows[0][1].value_or(""), static_cast<size_t>(std::max<int64_t>(0, ColumnInt(r.rows[0][0]))), list);
    return list;
}

// Selects the columns in kCounterColumns order, the order InsertParsed wrote them in, so values[i]
// is the counter at index i of the upload. nullopt means no snapshot or a failed query, which
// differs from a snapshot of zeros.
std::optional<std::array<int64_t, kCounterCount>> Storage::CounterSnapshot(int64_t uploadId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string columns;
    for (const char* c : kCounterColumns) columns += (columns.empty() ? "" : ", ") + std::string(c);
    SqlResult r = m_db->exec("SELECT " + columns + " FROM counter_snapshots WHERE upload_id = $1", {uploadId});
    if (!r || r.rows.empty()) return std::nullopt;
    std::array<int64_t, kCounterCount> values{};
    for (size_t i = 0; i < kCounterCount; ++i) values[i] = ColumnInt(r.rows[0][i]);
    return values;
}

std::vector<OddsRequestRecord> Storage::OddsRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<OddsRequestRecord> list;
    SqlResult r = m_db->exec(
        "SELECT time, peer, gameid, version_asked, macimei, version_served, status FROM odds_requests ORDER BY id");
    for (const SqlRow& row : r.rows) {
        OddsRequestRecord rec;
        rec.time = ColumnInt(row[0]);
        rec.peer = Text(row[1]);
        rec.gameid = row[2];
        rec.versionAsked = row[3];
        rec.macimei = row[4];
        // Left unset on NULL, so a request that was served no version is not read back as version
        // 0.
        if (row[5]) rec.versionServed = ColumnInt(row[5]);
        rec.status = static_cast<int>(ColumnInt(row[6]));
        list.push_back(rec);
    }
    return list;
}

// Returns -1 when the query fails, so that 0 means no refusal with this status was recorded.
int64_t Storage::RefusalCount(int status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqlResult r = m_db->exec("SELECT COUNT(*) FROM upload_refusals WHERE status = $1", {int64_t{status}});
    return r && !r.rows.empty() ? ColumnInt(r.rows[0][0]) : -1;
}

// Each upload is redone in a transaction of its own. When one fails the call returns -1, but those
// before it stay done and carry the current parser version, so a later call does not pick them
// again unless they failed to parse and failedToo is set. The lock is held throughout, so other
// calls on this Storage wait.
int Storage::Reparse(bool failedToo) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqlResult due = m_db->exec(
        "SELECT id, body FROM uploads WHERE duplicate = 0 AND (($2 = 1 AND parse_state <> 'ok') OR parser_version < $1) "
        "ORDER BY id",
        {int64_t{kUploadParserVersion}, int64_t{failedToo ? 1 : 0}});
    if (!due) return -1;
    int count = 0;
    for (const SqlRow& row : due.rows) {
        const int64_t id = ColumnInt(row[0]);
        const PreparedUpload prepared = PrepareUpload(Text(row[1]));
        const ParsedUpload& parsed = prepared.parsed;
        std::string error;
        if (!Begin()) return -1;
        // The old rows go first because InsertParsed only adds; without the deletes an upload
        // would be counted twice. The chain stops at the first failure. An upload that no longer
        // parses keeps its body and its "failed" state but has no figures left.
        bool ok = m_db->exec("DELETE FROM round_records WHERE upload_id = $1", {id}).ok &&
                  m_db->exec("DELETE FROM round_sums WHERE upload_id = $1", {id}).ok &&
                  m_db->exec("DELETE FROM gold_sums WHERE upload_id = $1", {id}).ok &&
                  m_db->exec("DELETE FROM counter_snapshots WHERE upload_id = $1", {id}).ok &&
                  m_db->exec("UPDATE uploads SET device = $1, parse_state = $2, parse_error = $3, parser_version = $4 "
                             "WHERE id = $5",
                             {OptBlob(parsed.device), std::string(parsed.ok ? "ok" : "failed"),
                              parsed.ok ? SqlValue(nullptr) : SqlValue(parsed.error), int64_t{kUploadParserVersion}, id})
                      .ok &&
                  (!parsed.ok || InsertParsed({{id, &prepared}}, error));
        if (!ok || !m_db->script("COMMIT").ok) {
            Abort();
            return -1;
        }
        ++count;
    }
    return count;
}

// Waits for the lock like other calls, so the answer can be delayed by a long Commit, Migrate or
// Reparse.
bool Storage::Healthy() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_db->healthy();
}

// Taking the lock keeps the connection from being replaced while another thread is in the middle
// of a transaction.
bool Storage::Reconnect() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_db->reconnect();
}

}  // namespace server

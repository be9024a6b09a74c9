// The operator's figures as read-only aggregate queries, one text for both backends, in one snapshot.
#include <charconv>
#include <cstdlib>
#include <unordered_set>

#include "server/Storage.h"

namespace server {

namespace {

// NULL reads as 0.0, and so does text that starts with no number, since strtod converts nothing
// then.
double Real(const std::optional<std::string>& text) { return text ? std::strtod(text->c_str(), nullptr) : 0.0; }

}  // namespace

// Holds m_mutex from start to end; on false, rows is empty and error says why. error must come in
// empty: query keeps a text that is already there, and text left at the end counts as a failure.
bool Storage::ReadFigureRows(FigureRows& rows, const std::vector<int64_t>& golds, size_t problemLimit,
                             std::string& error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    rows = {};
    // One snapshot for every query, so an upload committed meanwhile is in all of them or in none; no write lock.
    const bool pg = m_db->dialect() == Dialect::Postgres;
    // Postgres by default takes a new snapshot for each statement, so the isolation level has to
    // be named here.
    if (!m_db->script(pg ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN").ok) {
        error = "cannot start a transaction";
        return false;
    }
    // A failure is noted, not acted on: later queries still run, and the check after COMMIT
    // returns false. The first message is kept because Postgres answers whatever follows in a
    // failed transaction with a complaint about the transaction, not the cause.
    auto query = [&](const std::string& sql, const std::vector<SqlValue>& params = {}) {
        SqlResult r = m_db->exec(sql, params);
        if (!r && error.empty()) error = r.error;
        return r;
    };
    // The inner join leaves out uploads that have no counter snapshot. rows is a data member of
    // the returned temporary, so the loop keeps the whole result alive.
    for (const SqlRow& r : query("SELECT s.upload_id, u.time, s.device, s.event, s.gift_gold FROM counter_snapshots s "
                                 "JOIN uploads u ON u.id = s.upload_id ORDER BY s.upload_id")
                              .rows) {
        rows.uploads.push_back({ColumnInt(r[0]), ColumnInt(r[1]), r[2].value_or(""), ColumnInt(r[3]), ColumnInt(r[4])});
    }
    for (const SqlRow& r : query("SELECT upload_id, coin_value, rounds, staked, won, staked_squares, won_squares, "
                                 "products FROM round_sums ORDER BY upload_id, coin_value")
                              .rows) {
        FigureRounds f;
        f.uploadId = ColumnInt(r[0]);
        f.coinValue = ColumnInt(r[1]);
        f.rounds = ColumnInt(r[2]);
        f.staked = ColumnInt(r[3]);
        f.won = ColumnInt(r[4]);
        f.stakedSquares = Real(r[5]);
        f.wonSquares = Real(r[6]);
        f.products = Real(r[7]);
        rows.rounds.push_back(f);
    }
    if (!golds.empty()) {
        // Only the values asked; the rest, and 0 for no loach, are no kind of any version.
        const std::unordered_set<int64_t> asked(golds.begin(), golds.end());
        for (const SqlRow& r : query("SELECT upload_id, gold, caught, missed FROM gold_sums WHERE gold <> 0 "
                                     "ORDER BY upload_id, gold")
                                  .rows) {
            FigureGold g;
            g.uploadId = ColumnInt(r[0]);
            g.gold = ColumnInt(r[1]);
            if (!asked.count(g.gold)) continue;
            g.caught = ColumnInt(r[2]);
            g.missed = ColumnInt(r[3]);
            rows.gold.push_back(g);
        }
    }
    SqlResult ids = query("SELECT COUNT(DISTINCT macimei) FROM odds_requests WHERE counted = 1");
    // COUNT gives one row even when nothing matches, and COUNT(DISTINCT) skips NULL, so requests
    // stored without an identifier add nothing.
    if (!ids.rows.empty()) rows.identifiers = ColumnInt(ids.rows[0][0]);
    const int64_t limit = static_cast<int64_t>(problemLimit);
    // The limit applies to this query and to the refusals below separately: with 50, problems can
    // hold 100 entries, uploads first, each part newest first by id.
    for (const SqlRow& r : query("SELECT time, peer, device, duplicate, parse_state, parse_error FROM uploads "
                                 "WHERE parse_state <> 'ok' OR duplicate <> 0 ORDER BY id DESC LIMIT $1",
                                 {limit})
                              .rows) {
        FigureProblem p;
        p.time = ColumnInt(r[0]);
        p.peer = r[1].value_or("");
        p.device = r[2];
        p.duplicate = ColumnInt(r[3]) != 0;
        if (r[4].value_or("") != "ok") p.parseError = r[5].value_or("");
        rows.problems.push_back(std::move(p));
    }
    for (const SqlRow& r :
         query("SELECT time, peer, status, length FROM upload_refusals ORDER BY id DESC LIMIT $1", {limit}).rows) {
        FigureProblem p;
        p.time = ColumnInt(r[0]);
        p.peer = r[1].value_or("");
        p.refusedStatus = static_cast<int>(ColumnInt(r[2]));
        p.length = ColumnInt(r[3]);
        rows.problems.push_back(std::move(p));
    }
    // Postgres can report a COMMIT as done although a failed statement turned it into a rollback,
    // so error is checked as well as ended.
    const bool ended = m_db->script("COMMIT").ok;
    if (!error.empty() || !ended) {
        m_db->script("ROLLBACK");
        if (error.empty()) error = "cannot end the read";
        rows = {};
        return false;
    }
    return true;
}

}  // namespace server

// The operator's figures as read-only aggregate queries, one text for both backends, in one snapshot.
#include <charconv>
#include <cstdlib>

#include "server/Storage.h"

namespace server {

namespace {

double Real(const std::optional<std::string>& text) { return text ? std::strtod(text->c_str(), nullptr) : 0.0; }

// Per upload, for each gold value asked ($1, $2, ...): the positions of that gold caught, then missed. One
// pass in the table's own order (by upload), no sort of the positions.
std::string GoldSums(size_t values) {
    std::string sql = "SELECT upload_id";
    for (size_t v = 0; v < values; ++v) {
        for (const char* kind : {"caught", "missed"}) {
            sql += ", SUM(";
            for (int i = 0; i < 5; ++i)
                sql += std::string(i ? " + " : "") + "CASE WHEN " + kind + "_gold_" + std::to_string(i) + " = $" +
                       std::to_string(v + 1) + " THEN 1 ELSE 0 END";
            sql += ")";
        }
    }
    return sql + " FROM round_records GROUP BY upload_id ORDER BY upload_id";
}

}  // namespace

bool Storage::ReadFigureRows(FigureRows& rows, const std::vector<int64_t>& golds, size_t problemLimit,
                             std::string& error) {
    std::lock_guard<std::mutex> lock(m_mutex);
    rows = {};
    // One snapshot for every query, so an upload committed meanwhile is in all of them or in none; no write lock.
    const bool pg = m_db->dialect() == Dialect::Postgres;
    if (!m_db->script(pg ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN").ok) {
        error = "cannot start a transaction";
        return false;
    }
    auto query = [&](const std::string& sql, const std::vector<SqlValue>& params = {}) {
        SqlResult r = m_db->exec(sql, params);
        if (!r && error.empty()) error = r.error;
        return r;
    };
    for (const SqlRow& r : query("SELECT s.upload_id, u.time, s.device, s.event, s.gift_gold FROM counter_snapshots s "
                                 "JOIN uploads u ON u.id = s.upload_id ORDER BY s.upload_id")
                              .rows) {
        rows.uploads.push_back({ColumnInt(r[0]), ColumnInt(r[1]), r[2].value_or(""), ColumnInt(r[3]), ColumnInt(r[4])});
    }
    for (const SqlRow& r :
         query("SELECT upload_id, coin_value, COUNT(*), SUM(stake), SUM(won_gold), "
               "SUM(CAST(stake AS DOUBLE PRECISION) * stake), SUM(CAST(won_gold AS DOUBLE PRECISION) * won_gold), "
               "SUM(CAST(stake AS DOUBLE PRECISION) * won_gold) FROM round_records GROUP BY upload_id, coin_value "
               "ORDER BY upload_id, coin_value")
             .rows) {
        rows.rounds.push_back({ColumnInt(r[0]), ColumnInt(r[1]), ColumnInt(r[2]), ColumnInt(r[3]), ColumnInt(r[4]), Real(r[5]), Real(r[6]), Real(r[7])});
    }
    if (!golds.empty()) {
        std::vector<SqlValue> values(golds.begin(), golds.end());
        for (const SqlRow& r : query(GoldSums(golds.size()), values).rows) {
            for (size_t v = 0; v < golds.size() && 2 + 2 * v < r.size(); ++v) {
                const int64_t caught = ColumnInt(r[1 + 2 * v]), missed = ColumnInt(r[2 + 2 * v]);
                if (caught != 0 || missed != 0) rows.gold.push_back({ColumnInt(r[0]), golds[v], caught, missed});
            }
        }
    }
    SqlResult ids = query("SELECT COUNT(DISTINCT macimei) FROM odds_requests WHERE counted = 1");
    if (!ids.rows.empty()) rows.identifiers = ColumnInt(ids.rows[0][0]);
    const int64_t limit = static_cast<int64_t>(problemLimit);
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

// The server's storage: one API over either backend (an SQLite file or PostgreSQL), the same tables in both.
// Each call is whole: it holds the connection for its length, and what writes runs in one transaction.
#pragma once

#include <cstdint>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/PreparedUpload.h"
#include "server/Sql.h"
#include "server/UploadParser.h"

namespace server {

struct OddsVersion {
    int64_t version = 0;
    std::string author;
    int64_t created = 0;
    std::string comment, hash, answer;
};

struct OddsRequestRecord {
    int64_t time = 0;
    std::string peer;
    std::optional<std::string> gameid, versionAsked;  // as sent, when sent
    std::optional<std::string> macimei;                // a valid player identifier only
    std::optional<int64_t> versionServed;
    int status = 0;
};

struct IncomingUpload {
    IncomingUpload() = default;
    IncomingUpload(int64_t t, std::string from, std::string bytes, std::shared_ptr<const PreparedUpload> p = nullptr)
        : time(t), peer(std::move(from)), body(std::move(bytes)), prepared(std::move(p)) {}

    int64_t time = 0;
    std::string peer;
    std::string body;
    // PrepareUpload(body), worked out by the thread that received it; the writer makes it when absent (a
    // replayed spool keeps only the bytes).
    std::shared_ptr<const PreparedUpload> prepared;
};

struct UploadRefusal {
    int64_t time = 0;
    std::string peer;
    int status = 0;
    int64_t length = 0;
};

// What one transaction writes: the uploads (stored with their parse), and the records of odds requests and
// refused uploads that wait for a commit anyway.
struct WriteBatch {
    std::vector<IncomingUpload> uploads;
    std::vector<OddsRequestRecord> oddsRequests;
    std::vector<UploadRefusal> refusals;

    bool empty() const { return uploads.empty() && oddsRequests.empty() && refusals.empty(); }
};

struct StoredUpload {
    int64_t id = 0, time = 0;
    std::string peer, body;
    std::optional<std::string> device;
    std::string parseState;  // "ok", "failed"
    std::string parseError;
    int parserVersion = 0;
    bool duplicate = false;
};

struct PublishResult {
    enum class Status { Published, Stale, Invalid, Failed } status = Status::Failed;
    int64_t version = 0;  // the new version when published, the latest when stale
    std::string error;
};

// What the operator's figures read, in one snapshot. Only parsed uploads that are not duplicates have
// counters and rounds, so whatever is flagged stays out of these rows. Rounds and catches come summed by
// upload, small enough for the figures to map coin values to zones and gold to kinds by the odds version
// of each upload.
struct FigureUpload {
    int64_t uploadId = 0, time = 0;
    std::string device;
    int64_t event = 0;
    int64_t giftGold = 0;  // the counter of gold from free-gold claims
};
struct FigureRounds : RoundSums {
    int64_t uploadId = 0;
};
struct FigureGold : GoldCounts {
    int64_t uploadId = 0;
};
// A stored upload that failed to parse or repeats an earlier one, or an upload refused unstored.
struct FigureProblem {
    int64_t time = 0;
    std::string peer;
    std::optional<std::string> device;
    bool duplicate = false;
    std::optional<std::string> parseError;  // set when the stored body did not parse
    int refusedStatus = 0;                  // set for a refused upload, with its length
    int64_t length = 0;
};
struct FigureRows {
    std::vector<FigureUpload> uploads;  // by upload id
    std::vector<FigureRounds> rounds;   // by upload id, then coin value
    std::vector<FigureGold> gold;       // by upload id, then gold value
    int64_t identifiers = 0;            // distinct valid player identifiers of odds requests
    std::vector<FigureProblem> problems;  // the newest stored problems, then the newest refusals
};

// Same bytes again within this many seconds: stored, flagged, out of the figures.
inline constexpr int64_t kDuplicateWindowSeconds = 600;

class Storage {
public:
    // Opens (and creates an SQLite file); does not migrate. evenIfDown: see OpenDatabase.
    static std::unique_ptr<Storage> Open(const std::string& target, std::string& error, bool evenIfDown = false);

    struct MigrateResult {
        bool ok = false;
        int from = 0, to = 0;
        std::string error;  // one line, e.g. a database newer than this binary
    };
    // Up to the latest version, or to upTo (tests of the steps).
    MigrateResult Migrate(int upTo = -1);
    int SchemaVersion();  // -1 when it cannot be read

    std::optional<OddsVersion> LatestOdds();
    std::optional<OddsVersion> Odds(int64_t version);
    std::vector<OddsVersion> OddsHistory();
    // A new version on top of base, which must still be the latest (else Stale). The answer is checked first.
    PublishResult Publish(int64_t base, const std::string& author, const std::string& comment, const std::string& answer,
                          int64_t time);
    // Publishes an old version's answer again as a new version on top of base (an empty comment says which).
    PublishResult RollBackTo(int64_t old, int64_t base, const std::string& author, const std::string& comment,
                             int64_t time);

    // The whole batch in one transaction, or nothing (error says why). ids: the uploads' ids in batch order.
    bool Commit(const WriteBatch& batch, std::vector<int64_t>* ids, std::string& error);

    std::vector<StoredUpload> Uploads(bool failedOnly);
    std::optional<StoredUpload> Upload(int64_t id);
    std::vector<RoundRecord> RoundRecords(int64_t uploadId);
    // The counters of an upload's snapshot in upload order, when it has one.
    std::optional<std::array<int64_t, kCounterCount>> CounterSnapshot(int64_t uploadId);
    std::vector<OddsRequestRecord> OddsRequests();
    int64_t RefusalCount(int status);

    // The rows of the operator's figures: positions counted for the gold values asked (other values, and
    // 0 for no loach, are not counted); at most problemLimit problems of each source, newest first.
    // Holds the storage for its length: the figures open a Storage of their own beside the writer's.
    bool ReadFigureRows(FigureRows& rows, const std::vector<int64_t>& golds, size_t problemLimit, std::string& error);

    // Parses again every stored upload read by an older parser and, with failedToo, every one that failed
    // (duplicates stay out). The number parsed again, -1 on a storage failure.
    int Reparse(bool failedToo);

    bool Healthy();
    bool Reconnect();
    Dialect dialect() const { return m_db->dialect(); }
    // One parameterised statement under the storage's lock: the operator page's own tables, tests, maintenance.
    SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params = {});

private:
    explicit Storage(std::unique_ptr<SqlConnection> db) : m_db(std::move(db)) {}
    bool Begin();
    void Abort();
    // Stores the uploads (ids in their order), each parsed once, with the snapshots and records of those that
    // count. Inside a transaction.
    bool InsertUploads(const std::vector<IncomingUpload>& uploads, std::vector<int64_t>& ids, std::string& error);
    // The snapshots, packed records and sums of parsed uploads, by upload id.
    bool InsertParsed(const std::vector<std::pair<int64_t, const PreparedUpload*>>& prepared, std::string& error);
    // count ids for new rows of table, ascending, none of them in use.
    bool NewIds(const char* table, size_t count, std::vector<int64_t>& ids, std::string& error);
    std::optional<OddsVersion> OddsWhere(const std::string& clause, const std::vector<SqlValue>& params);

    std::mutex m_mutex;
    std::unique_ptr<SqlConnection> m_db;
};

}  // namespace server

// The storage on both backends: migrations, odds versions, one-transaction batches of uploads and their
// parse, duplicates and the reparse of what failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "server/Migrations.h"
#include "server/Odds.h"
#include "server/Storage.h"
#include "support/Backends.h"

namespace {

using server::PublishResult;
using server::Storage;
using test::Backend;

// A valid odds answer: the fixed groups, four empty box tables, the tail.
std::string Answer(int first) {
    // The result has 530 fields: `first`, 504 ones, four zeros and 21 twos. Only field 0 depends
    // on the argument, so Answer(100) and Answer(200) are both valid yet differ in bytes and hash.
    std::string text = std::to_string(first);
    for (int i = 1; i < 505; ++i) text += "|1";
    for (int i = 0; i < 4; ++i) text += "|0";
    for (int i = 0; i < 21; ++i) text += "|2";
    return text;
}

// Counter i holds the value i, so a shifted index shows at once. The single round has stake 20,
// won gold 20 and coin value 10.
const std::string kBody =
    "text=|Android8|English|2|dev|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29|30|31|"
    "@1,50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#";

// Every test runs once per backend on a database of its own. SetUp opens it without migrating, so
// a test picks its starting schema: most call Migrate() first, the upgrade test stops at version 3
// and fills the old tables by hand.
class StorageTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string error;
        storage = Storage::Open(db.target(), error);
        ASSERT_TRUE(storage) << error;
    }
    // A failed ASSERT here returns from this helper only; the test that called it is marked failed
    // but runs on.
    void Migrate() {
        Storage::MigrateResult m = storage->Migrate();
        ASSERT_TRUE(m.ok) << m.error;
    }
    // Table -> its columns, as the backend describes them.
    std::map<std::string, std::set<std::string>> Columns() {
        // Only names are collected, so a column that differs merely in type or constraint goes
        // unnoticed. The tables are read through the member `storage`, which is why the migration
        // test swaps another database into it.
        std::map<std::string, std::set<std::string>> tables;
        if (storage->dialect() == server::Dialect::Sqlite) {
            for (const auto& t : storage->Exec("SELECT name FROM sqlite_master WHERE type = 'table'").rows) {
                for (const auto& c : storage->Exec("SELECT name FROM pragma_table_info($1)", {*t[0]}).rows) {
                    tables[*t[0]].insert(*c[0]);
                }
            }
        } else {
            // PostgreSQL lists its own catalogs in this view as well; the filter on 'public'
            // leaves the tables the migrations made.
            for (const auto& r : storage->Exec("SELECT table_name, column_name FROM information_schema.columns "
                                               "WHERE table_schema = 'public'")
                                     .rows) {
                tables[*r[0]].insert(*r[1]);
            }
        }
        return tables;
    }

    // Declared before `storage`, and so destroyed after it: the connection closes before its
    // database goes away.
    test::TestDatabase db{GetParam()};
    std::unique_ptr<Storage> storage;
};

TEST_P(StorageTest, MigratesEmptyAndEachOlderVersionToTheSameSchema) {
    Migrate();
    EXPECT_EQ(storage->SchemaVersion(), server::LatestSchemaVersion());
    const auto fresh = Columns();
    // Guards the comparisons below: if Columns() found nothing, two empty maps would count as
    // equal schemas.
    EXPECT_TRUE(fresh.count("uploads") && fresh.count("audit") && fresh.count("drafts"));
    for (int from = 0; from < server::LatestSchemaVersion(); ++from) {
        SCOPED_TRACE(from);
        // A database for each starting version, declared before `older` so that it outlives the
        // connection to it.
        test::TestDatabase other(GetParam());
        std::string error;
        std::unique_ptr<Storage> older = Storage::Open(other.target(), error);
        ASSERT_TRUE(older) << error;
        ASSERT_TRUE(older->Migrate(from).ok);
        EXPECT_EQ(older->SchemaVersion(), from);
        Storage::MigrateResult m = older->Migrate();
        ASSERT_TRUE(m.ok) << m.error;
        EXPECT_EQ(m.from, from);
        // Columns() reads the member, so the older database takes its place for one call. The
        // check between the swaps is an EXPECT on purpose: an ASSERT that failed would return
        // before the second swap and leave `storage` connected to a database already destroyed.
        std::swap(storage, older);
        EXPECT_EQ(Columns(), fresh);
        std::swap(storage, older);
    }
    // Again: nothing to do.
    Storage::MigrateResult again = storage->Migrate();
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.from, again.to);
}

TEST_P(StorageTest, ADatabaseNewerThanTheBinaryIsRefused) {
    Migrate();
    // One past the newest version this binary knows, as if a later server had migrated the
    // database.
    ASSERT_TRUE(storage->Exec("UPDATE schema_version SET version = $1", {int64_t{server::LatestSchemaVersion() + 1}}));
    Storage::MigrateResult m = storage->Migrate();
    EXPECT_FALSE(m.ok);
    EXPECT_NE(m.error.find("newer than this server"), std::string::npos) << m.error;
    EXPECT_EQ(m.error.find('\n'), std::string::npos);
}

TEST_P(StorageTest, PublishNamesItsBaseAndRollbackRepublishes) {
    Migrate();
    EXPECT_FALSE(storage->LatestOdds());
    // The first argument is the version the author started from, and it must still be the latest;
    // 0 stands for no version published yet.
    PublishResult first = storage->Publish(0, "package", "first", Answer(100), 10);
    ASSERT_EQ(first.status, PublishResult::Status::Published) << first.error;
    EXPECT_EQ(first.version, 1);
    // Base 0 no longer holds, as version 1 exists. The result carries the latest version, 1, and
    // not a new number.
    PublishResult stale = storage->Publish(0, "bob", "late", Answer(200), 11);
    EXPECT_EQ(stale.status, PublishResult::Status::Stale);
    EXPECT_EQ(stale.version, 1);
    ASSERT_EQ(storage->Publish(1, "ann", "more gold", Answer(200), 12).version, 2);
    // Each case breaks a valid answer in one way. "one short" cuts the final "|2", leaving 529
    // fields. "box count beyond" finds the four box counts, the first run of zeros, and turns the
    // first into 9 with no entries to follow it.
    const struct {
        const char* name;
        std::string answer;
    } invalid[] = {{"empty", ""},
                   {"double bar", Answer(1) + "||1"},
                   {"text", "abc|" + Answer(1)},
                   {"one short", Answer(1).substr(0, Answer(1).size() - 2)},
                   {"box count beyond", Answer(1).substr(0, Answer(1).find("|0|0|0|0")) + "|9|0|0|0" +
                                            Answer(1).substr(Answer(1).find("|0|0|0|0") + 8)}};
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.name);
        // Base 2 is the current version, so the refusal can only come from the answer itself.
        EXPECT_EQ(storage->Publish(2, "ann", "bad", c.answer, 13).status, PublishResult::Status::Invalid);
    }
    // Arguments are the version to restore, then the base. The old answer is published as a new
    // version 3 and nothing is removed; the empty comment is replaced by one naming the source.
    PublishResult back = storage->RollBackTo(1, 2, "ann", "", 14);
    ASSERT_EQ(back.status, PublishResult::Status::Published) << back.error;
    EXPECT_EQ(back.version, 3);
    const server::OddsVersion v3 = *storage->LatestOdds();
    EXPECT_EQ(v3.answer, Answer(100));
    EXPECT_EQ(v3.hash, server::AnswerHash(Answer(100)));
    EXPECT_EQ(v3.comment, "rollback to version 1");
    // The same call again is stale, since the latest is now 3. The next one names the right base
    // but a version 9 that does not exist, which is invalid rather than stale.
    EXPECT_EQ(storage->RollBackTo(1, 2, "ann", "", 15).status, PublishResult::Status::Stale);
    EXPECT_EQ(storage->RollBackTo(9, 3, "ann", "", 15).status, PublishResult::Status::Invalid);
    // Versions 1, 2 and 3 only: the stale and invalid attempts left no rows.
    ASSERT_EQ(storage->OddsHistory().size(), 3u);
    EXPECT_EQ(storage->Odds(2)->author, "ann");
}

TEST_P(StorageTest, ABatchStoresBytesAsSentFlagsDuplicatesAndBadBodies) {
    Migrate();
    // The explicit length carries the string past the zero byte, where a plain C string would end.
    // With 0xff and 0xfe, which no UTF-8 text contains, it shows that bodies are kept as bytes and
    // not as text.
    const std::string binary = std::string("text=|Android8|English|2|\xff\x00\xfe", 29) + "|+%&<script>";
    server::WriteBatch batch;
    // The same body arrives at 1000, at 1300 from another peer, and one second past the window
    // counted from 1300. The second is a duplicate although the peer differs; the last is out of
    // reach of both earlier copies.
    batch.uploads = {{1000, "10.0.0.1", kBody}, {1300, "10.0.0.2", kBody}, {1001, "10.0.0.1", binary},
                     {1300 + server::kDuplicateWindowSeconds + 1, "10.0.0.1", kBody}};
    // The second request has a gameid that is not valid UTF-8 and no other parameters: the byte
    // must come back unchanged and the absent values as absent, not as empty strings.
    batch.oddsRequests = {{1000, "10.0.0.1", "8", "3.0", "0123456789abcdef0123456789abcdef", 1, 200},
                          {1000, "10.0.0.1", std::string("\xff", 1), std::nullopt, std::nullopt, std::nullopt, 404}};
    batch.refusals = {{1000, "10.0.0.3", 413, 5000000}, {1000, "10.0.0.3", 400, 12}};
    std::vector<int64_t> ids;
    std::string error;
    ASSERT_TRUE(storage->Commit(batch, &ids, error)) << error;
    ASSERT_EQ(ids.size(), 4u);

    const server::StoredUpload first = *storage->Upload(ids[0]);
    EXPECT_EQ(first.body, kBody);
    EXPECT_EQ(first.parseState, "ok");
    EXPECT_FALSE(first.duplicate);
    ASSERT_EQ(storage->RoundRecords(ids[0]).size(), 1u);
    EXPECT_EQ(storage->RoundRecords(ids[0])[0].wonGold, 20);
    // Index 30 is the 31st and last counter, whose value in kBody is 31.
    EXPECT_EQ((*storage->CounterSnapshot(ids[0]))[30], 31);

    const server::StoredUpload again = *storage->Upload(ids[1]);
    EXPECT_TRUE(again.duplicate);
    EXPECT_EQ(again.body, kBody);
    EXPECT_FALSE(storage->CounterSnapshot(ids[1]));  // out of the figures
    EXPECT_TRUE(storage->RoundRecords(ids[1]).empty());
    EXPECT_FALSE(storage->Upload(ids[3])->duplicate);  // past the window

    const server::StoredUpload bad = *storage->Upload(ids[2]);
    EXPECT_EQ(bad.body, binary);
    EXPECT_EQ(bad.parseState, "failed");
    EXPECT_FALSE(bad.parseError.empty());
    // With `true` only uploads that failed to parse are listed, here the binary one.
    ASSERT_EQ(storage->Uploads(true).size(), 1u);
    EXPECT_EQ(storage->Uploads(true)[0].id, ids[2]);

    const auto requests = storage->OddsRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(*requests[0].macimei, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(*requests[0].versionServed, 1);
    EXPECT_FALSE(requests[1].macimei);
    EXPECT_EQ(*requests[1].gameid, std::string("\xff", 1));
    EXPECT_EQ(storage->RefusalCount(413), 1);
    EXPECT_EQ(storage->RefusalCount(400), 1);
}

// A group larger than any one statement the backends write: every upload keeps its own id, bytes, records
// and duplicate flag across the statement boundaries, and the characters a bulk format escapes come back.
TEST_P(StorageTest, ALargeGroupKeepsEachUploadWhole) {
    Migrate();
    // `n` marks everything made from it: the device name, each counter (i * n) and the won gold of
    // each round. A value stored under the wrong upload therefore shows as a wrong number.
    auto body = [](int n, int records) {
        std::string text = "text=|Android8|English|2|dev\t\n\\\r" + std::to_string(n);
        for (int i = 1; i <= 31; ++i) text += "|" + std::to_string(i * n);
        text += "|";
        for (int r = 1; r <= records; ++r) {
            text += "@" + std::to_string(r) + ",50,20,2,1," + std::to_string(n) + ",10,2#0#0#0#0#,0#1#0#0#0#";
        }
        return text;
    };
    server::WriteBatch earlier;
    // The same bytes as upload 199 of the batch below, since 199 % 3 = 1 record, so that one
    // repeats an upload from an earlier commit.
    earlier.uploads = {{5000, "10.0.0.9", body(199, 1)}};
    std::string error;
    ASSERT_TRUE(storage->Commit(earlier, nullptr, error)) << error;

    server::WriteBatch batch;
    // Uploads carry 0, 1 or 2 records in turn, except number 150 with 140, so the record counts
    // differ from neighbour to neighbour.
    for (int n = 0; n < 200; ++n) batch.uploads.push_back({5000 + n, "peer\t\n\\\r", body(n, n == 150 ? 140 : n % 3)});
    // Equal to upload 3, because 3 % 3 = 0 records, and 297 seconds after it (5300 against 5003).
    batch.uploads.push_back({5300, "10.0.0.2", body(3, 0)});  // again, within the window, in the same group
    std::vector<int64_t> ids;
    ASSERT_TRUE(storage->Commit(batch, &ids, error)) << error;
    ASSERT_EQ(ids.size(), batch.uploads.size());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // is_sorted accepts equal neighbours, so distinct ids need this second check.
    EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()).size(), ids.size());

    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        const server::StoredUpload u = *storage->Upload(ids[i]);
        EXPECT_EQ(u.body, batch.uploads[i].body);
        EXPECT_EQ(u.time, batch.uploads[i].time);
        EXPECT_EQ(u.peer, batch.uploads[i].peer);
        EXPECT_EQ(u.parseState, "ok") << u.parseError;
        const bool duplicate = i == 199 || i == 200;  // the earlier group's bytes; n = 3 twice
        EXPECT_EQ(u.duplicate, duplicate);
        // A duplicate keeps its body but has no records or counters. Otherwise the count follows
        // the rule the batch was built by: upload 5 has 2, upload 6 none.
        const size_t records = duplicate ? 0 : i == 150 ? 140 : i % 3;
        const std::vector<server::RoundRecord> stored = storage->RoundRecords(ids[i]);
        ASSERT_EQ(stored.size(), records);
        for (const server::RoundRecord& r : stored) EXPECT_EQ(r.wonGold, static_cast<int32_t>(i));
        if (records) {
            // Rounds were numbered from 1, so the last one's number equals the count only if their
            // order was kept. The guard is needed as back() on an empty vector is undefined.
            EXPECT_EQ(stored.back().roundNo, static_cast<int32_t>(records));
        }
        const auto counters = storage->CounterSnapshot(ids[i]);
        ASSERT_EQ(counters.has_value(), !duplicate);
        if (counters) {
            EXPECT_EQ((*counters)[30], 31 * static_cast<int64_t>(i));
        }
    }
    // Queried directly, because the device is a column of its own beside the body and its tab,
    // newline, backslash and carriage return must survive there too.
    const std::vector<server::SqlRow> snapshot =
        storage->Exec("SELECT device FROM counter_snapshots WHERE upload_id = $1", {ids[7]}).rows;
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(*snapshot[0][0], "dev\t\n\\\r7");
}

// The duplicate lookup across the sizes where a statement's hashes run out or spill over: a fresh group finds
// none, the same bytes again find every one, also with one unseen body among them.
TEST_P(StorageTest, TheDuplicateLookupFindsEveryRepeatWhateverTheGroupSize) {
    Migrate();
    // Runs on across all sizes, so a fresh group never repeats a body from an earlier round: 0,
    // then 1 to 64, then 65 to 129.
    int64_t n = 0;
    auto group = [&](size_t size) {
        server::WriteBatch batch;
        for (size_t i = 0; i < size; ++i) batch.uploads.push_back({7000, "p", kBody + std::to_string(n++)});
        return batch;
    };
    for (size_t size : {1u, 64u, 65u}) {
        SCOPED_TRACE(size);
        const server::WriteBatch fresh = group(size);
        std::vector<int64_t> ids;
        std::string error;
        ASSERT_TRUE(storage->Commit(fresh, &ids, error)) << error;
        for (int64_t id : ids) EXPECT_FALSE(storage->Upload(id)->duplicate);
        server::WriteBatch again = fresh;
        // The size is part of the body; without it the "unseen" upload of the second round would
        // repeat that of the first.
        again.uploads.push_back({7001, "p", kBody + "unseen" + std::to_string(size)});
        ASSERT_TRUE(storage->Commit(again, &ids, error)) << error;
        // The vector still held the ids of the first commit, so this also shows that Commit
        // replaces its contents instead of appending.
        ASSERT_EQ(ids.size(), size + 1);
        for (size_t i = 0; i < size; ++i) EXPECT_TRUE(storage->Upload(ids[i])->duplicate) << i;
        EXPECT_FALSE(storage->Upload(ids.back())->duplicate);
    }
}

TEST_P(StorageTest, ABatchThatFailsLeavesNothing) {
    Migrate();
    // The upload is valid by itself; the missing table makes the refusal fail, and the whole batch
    // has to go with it.
    ASSERT_TRUE(storage->Exec("DROP TABLE upload_refusals"));
    server::WriteBatch batch;
    batch.uploads = {{1, "p", kBody}};
    batch.refusals = {{1, "p", 413, 1}};
    std::string error;
    EXPECT_FALSE(storage->Commit(batch, nullptr, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(storage->Uploads(false).empty());
}

TEST_P(StorageTest, ReparseReadsAgainWhatAnOlderParserLeft) {
    Migrate();
    server::WriteBatch batch;
    batch.uploads = {{1, "p", kBody}, {2, "p", "text=|torn"}};
    std::vector<int64_t> ids;
    std::string error;
    ASSERT_TRUE(storage->Commit(batch, &ids, error)) << error;
    // As an older parser that failed on the first left it.
    ASSERT_TRUE(storage->Exec("DELETE FROM round_records WHERE upload_id = $1", {ids[0]}));
    ASSERT_TRUE(storage->Exec("DELETE FROM counter_snapshots WHERE upload_id = $1", {ids[0]}));
    ASSERT_TRUE(storage->Exec("UPDATE uploads SET parse_state = 'failed', parser_version = 0 WHERE id = $1", {ids[0]}));
    // At start only what an older parser read; the command also what failed.
    EXPECT_EQ(storage->Reparse(false), 1);
    // The first is mended by now, so the one counted is the torn body. It fails again below: the
    // result counts uploads read, not uploads repaired.
    EXPECT_EQ(storage->Reparse(true), 1);
    EXPECT_EQ(storage->Upload(ids[0])->parseState, "ok");
    EXPECT_EQ(storage->RoundRecords(ids[0]).size(), 1u);
    EXPECT_TRUE(storage->CounterSnapshot(ids[0]));
    EXPECT_EQ(storage->Upload(ids[1])->parseState, "failed");
    EXPECT_EQ(storage->Uploads(true).size(), 1u);
}

// A database of the schema that kept a row a round: the upgrade drops those rows and the start reads every
// counted upload again from its bytes, into the packed records and sums that replaced them.
TEST_P(StorageTest, AnUpgradeReadsTheRoundsAgainFromTheBodies) {
    ASSERT_TRUE(storage->Migrate(3).ok);
    // A second round with the largest 32-bit stake and won gold and the same coin value 10, so
    // that both rounds fall into one row of sums.
    const std::string body = kBody + "@2,50,2147483647,2,1,2147483647,10,2#0#0#0#0#,0#1#0#0#0#";
    for (int64_t id : {1, 2}) {
        ASSERT_TRUE(storage->Exec("INSERT INTO uploads (id, time, peer, body, body_hash, device, parse_state, "
                                  "parser_version, duplicate) VALUES ($1, 5, 'p', $2, 'h', $3, 'ok', 1, $4)",
                                  {id, server::Blob{body}, server::Blob{"dev"}, int64_t{id == 2}}));
    }
    // Only one of the body's two rounds is put into the old table. Finding two records afterwards
    // proves they were read from the body and not carried over from this row.
    ASSERT_TRUE(storage->Exec("INSERT INTO round_records VALUES (1, 0, 1, 50, 20, 2, 1, 20, 10, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0)"));
    Migrate();
    EXPECT_EQ(storage->Reparse(false), 1);  // the duplicate stays out
    const std::vector<server::RoundRecord> records = storage->RoundRecords(1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].stake, 2147483647);
    EXPECT_TRUE(storage->RoundRecords(2).empty());
    EXPECT_TRUE(storage->CounterSnapshot(1));

    // The sums come back as they were made, the doubles too, past what 53 bits hold exactly.
    server::FigureRows rows;
    std::string error;
    ASSERT_TRUE(storage->ReadFigureRows(rows, {2, 7}, 10, error)) << error;
    const server::PreparedUpload prepared = server::PrepareUpload(body);
    ASSERT_EQ(rows.rounds.size(), 1u);
    EXPECT_EQ(rows.rounds[0].uploadId, 1);
    // The cast drops to the base part, leaving out the upload id, so that the row can be compared
    // with sums computed without a database.
    EXPECT_EQ(static_cast<const server::RoundSums&>(rows.rounds[0]), prepared.sums[0]);
    // Near 4.6e18 neighbouring doubles lie 512 apart, so the 400 is rounded into the total. The
    // equality holds only if the backend gives back the very same double.
    EXPECT_EQ(rows.rounds[0].stakedSquares, 400.0 + 2147483647.0 * 2147483647.0);
    ASSERT_EQ(rows.gold.size(), 1u);  // 7 is no position's gold, 0 no loach
    EXPECT_EQ(rows.gold[0].gold, 2);
    // Gold 2 was caught once in each of the two rounds. The only gold missed is a 1 per round,
    // which was not asked for.
    EXPECT_EQ(rows.gold[0].caught, 2);
    EXPECT_EQ(rows.gold[0].missed, 0);
}

TEST_P(StorageTest, TheAuditRefusesChanges) {
    Migrate();
    ASSERT_TRUE(storage->Exec("INSERT INTO audit (time, peer, action, detail) VALUES (1, '127.0.0.1', 'login', '')"));
    EXPECT_FALSE(storage->Exec("UPDATE audit SET action = 'nothing'"));
    EXPECT_FALSE(storage->Exec("DELETE FROM audit"));
    // The row is unchanged after both refusals, and the same connection still answers.
    EXPECT_EQ(storage->Exec("SELECT action FROM audit").rows.at(0).at(0), "login");
}

// Both backends must meet the same expectations; a difference between them belongs in the fixture,
// as in Columns().
INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

}  // namespace

#include "server/Migrations.h"

#include "server/UploadParser.h"

namespace server {

namespace {

std::string CounterColumns() {
    std::string columns;
    for (const char* name : kCounterColumns) columns += std::string(",\n  ") + name + " {INT} NOT NULL";
    return columns;
}

std::string GoldColumns() {
    std::string columns;
    for (const char* kind : {"caught_gold_", "missed_gold_"}) {
        for (int i = 0; i < 5; ++i) columns += std::string(",\n  ") + kind + std::to_string(i) + " {INT} NOT NULL";
    }
    return columns;
}

std::vector<Migration> Build() {
    std::vector<Migration> list;
    // 1: the game's services. Bytes that came from outside (bodies, device ids, query values) are blobs:
    // they need not be valid text, and nothing that arrives may be refused by the column.
    list.push_back({1,
                    "CREATE TABLE odds_versions (\n"
                    "  version {INT} PRIMARY KEY, author TEXT NOT NULL, created {INT} NOT NULL,\n"
                    "  comment TEXT NOT NULL, hash TEXT NOT NULL, answer TEXT NOT NULL);\n"
                    "CREATE TABLE odds_requests (\n"
                    "  id {ID}, time {INT} NOT NULL, peer TEXT NOT NULL, gameid {BLOB}, version_asked {BLOB},\n"
                    "  macimei TEXT, counted {INT} NOT NULL, version_served {INT}, status {INT} NOT NULL);\n"
                    "CREATE TABLE uploads (\n"
                    "  id {ID}, time {INT} NOT NULL, peer TEXT NOT NULL, body {BLOB} NOT NULL, body_hash TEXT NOT NULL,\n"
                    "  device {BLOB}, parse_state TEXT NOT NULL, parse_error TEXT, parser_version {INT} NOT NULL,\n"
                    "  duplicate {INT} NOT NULL);\n"
                    "CREATE INDEX uploads_by_hash ON uploads (body_hash, time);\n"
                    "CREATE INDEX uploads_by_state ON uploads (parse_state);\n"
                    "CREATE TABLE upload_refusals (\n"
                    "  id {ID}, time {INT} NOT NULL, peer TEXT NOT NULL, status {INT} NOT NULL, length {INT} NOT NULL);\n"
                    "CREATE TABLE counter_snapshots (\n"
                    "  upload_id {INT} PRIMARY KEY REFERENCES uploads (id), device {BLOB} NOT NULL,\n"
                    "  platform TEXT NOT NULL, language TEXT NOT NULL, event {INT} NOT NULL" +
                        CounterColumns() +
                        ");\n"
                        "CREATE TABLE round_records (\n"
                        "  upload_id {INT} NOT NULL REFERENCES uploads (id), seq {INT} NOT NULL,\n"
                        "  round_no {INT} NOT NULL, money_before {INT} NOT NULL, stake {INT} NOT NULL,\n"
                        "  coins {INT} NOT NULL, caught {INT} NOT NULL, won_gold {INT} NOT NULL, coin_value {INT} NOT NULL" +
                        GoldColumns() + ",\n  PRIMARY KEY (upload_id, seq));\n",
                    "", ""});
    // 2: the operator page's accounts, sessions, audit and drafts. The audit refuses changes to its rows.
    list.push_back({2,
                    "CREATE TABLE operators (\n"
                    "  id {ID}, name TEXT NOT NULL UNIQUE,\n"
                    "  role TEXT NOT NULL CHECK (role IN ('viewer', 'editor', 'publisher', 'admin')),\n"
                    "  password_hash TEXT NOT NULL, created {INT} NOT NULL, disabled {INT} NOT NULL DEFAULT 0);\n"
                    "CREATE TABLE sessions (\n"
                    "  token_hash TEXT PRIMARY KEY, operator_id {INT} NOT NULL REFERENCES operators (id),\n"
                    "  created {INT} NOT NULL, last_seen {INT} NOT NULL, revoked {INT} NOT NULL DEFAULT 0);\n"
                    "CREATE TABLE audit (\n"
                    "  id {ID}, time {INT} NOT NULL, operator_id {INT} REFERENCES operators (id), peer TEXT NOT NULL,\n"
                    "  action TEXT NOT NULL, detail TEXT NOT NULL);\n"
                    "CREATE TABLE drafts (\n"
                    "  id {ID}, base_version {INT} NOT NULL, author TEXT NOT NULL, created {INT} NOT NULL,\n"
                    "  tables TEXT NOT NULL, previewed_hash TEXT);\n",
                    "CREATE TRIGGER audit_no_update BEFORE UPDATE ON audit BEGIN SELECT RAISE(ABORT, 'the audit is append-only'); END;\n"
                    "CREATE TRIGGER audit_no_delete BEFORE DELETE ON audit BEGIN SELECT RAISE(ABORT, 'the audit is append-only'); END;\n",
                    "CREATE FUNCTION audit_append_only() RETURNS trigger LANGUAGE plpgsql AS\n"
                    "  $$ BEGIN RAISE EXCEPTION 'the audit is append-only'; END $$;\n"
                    "CREATE TRIGGER audit_no_change BEFORE UPDATE OR DELETE ON audit\n"
                    "  FOR EACH ROW EXECUTE FUNCTION audit_append_only();\n"});
    // 3: what the operator page keeps beside that: each session's form token, the name an audit row is by (a
    // failed login names no operator), the one-time setup token, and one draft per author.
    list.push_back({3,
                    "ALTER TABLE sessions ADD COLUMN csrf TEXT NOT NULL DEFAULT '';\n"
                    "ALTER TABLE audit ADD COLUMN who TEXT NOT NULL DEFAULT '';\n"
                    "CREATE TABLE setup_tokens (digest TEXT PRIMARY KEY);\n"
                    "CREATE UNIQUE INDEX drafts_by_author ON drafts (author);\n"
                    "CREATE INDEX sessions_by_operator ON sessions (operator_id);\n",
                    "", ""});
    // 4: round records packed one row an upload, beside their sums by coin value and their positions by gold
    // value, which is all the figures read: a 300-round upload writes a few rows, not 300. The old rows are
    // dropped and every counted upload is marked as read by no parser, so the start parses them again from the
    // bodies, which are kept as they came.
    list.push_back({4,
                    "DROP TABLE round_records;\n"
                    "CREATE TABLE round_records (\n"
                    "  upload_id {INT} PRIMARY KEY REFERENCES uploads (id), rounds {INT} NOT NULL,\n"
                    "  records {BLOB} NOT NULL);\n"
                    "CREATE TABLE round_sums (\n"
                    "  upload_id {INT} NOT NULL REFERENCES uploads (id), coin_value {INT} NOT NULL,\n"
                    "  rounds {INT} NOT NULL, staked {INT} NOT NULL, won {INT} NOT NULL,\n"
                    "  staked_squares {REAL} NOT NULL, won_squares {REAL} NOT NULL, products {REAL} NOT NULL,\n"
                    "  PRIMARY KEY (upload_id, coin_value));\n"
                    "CREATE TABLE gold_sums (\n"
                    "  upload_id {INT} NOT NULL REFERENCES uploads (id), gold {INT} NOT NULL,\n"
                    "  caught {INT} NOT NULL, missed {INT} NOT NULL, PRIMARY KEY (upload_id, gold));\n"
                    "UPDATE uploads SET parser_version = 0 WHERE duplicate = 0;\n",
                    "", ""});
    return list;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

const std::vector<Migration>& Migrations() {
    static const std::vector<Migration> list = Build();
    return list;
}

int LatestSchemaVersion() { return Migrations().back().version; }

std::string MigrationSql(const Migration& m, Dialect dialect) {
    const bool pg = dialect == Dialect::Postgres;
    std::string sql = m.sql + (pg ? m.postgresOnly : m.sqliteOnly);
    ReplaceAll(sql, "{ID}", pg ? "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY");
    ReplaceAll(sql, "{INT}", pg ? "BIGINT" : "INTEGER");
    ReplaceAll(sql, "{BLOB}", pg ? "BYTEA" : "BLOB");
    ReplaceAll(sql, "{REAL}", pg ? "DOUBLE PRECISION" : "REAL");
    return sql;
}

}  // namespace server

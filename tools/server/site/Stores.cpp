/*
 * Implements the operator page's stores as SQL on the shared storage: operators, sessions, setup
 * tokens, audit, odds versions and drafts. Rows come back as optional texts, which Text and Int
 * turn into fields by column position, so each SELECT's column order is tied to the code that
 * reads it. Tables are stored as answer text, written by AnswerOf and read back by TablesOf. Odds
 * versions go through the storage's own calls instead of SQL here. Checks that must hold together
 * with a change are put into the same statement, and RETURNING tells whether a row was hit.
 */
#include "site/Stores.h"

#include <charconv>

#include "Rules/OddsCodec.h"

namespace site {

namespace {

using server::SqlResult;
using server::SqlRow;
using server::SqlValue;

// A NULL column reads as an empty text, so callers cannot tell the two apart.
std::string Text(const std::optional<std::string>& v) { return v ? *v : std::string(); }

// Gives 0 for NULL, for text that does not begin with a number and for a number out of range,
// since from_chars then leaves out as it was.
int64_t Int(const std::optional<std::string>& v) {
    int64_t out = 0;
    if (v) std::from_chars(v->data(), v->data() + v->size(), out);
    return out;
}

// Expects name, role, password_hash and created as the first four columns; further ones, such as
// disabled in ListAll, are left to the caller.
oper::Operator OperatorFromRow(const SqlRow& row) {
    oper::Operator op;
    op.name = Text(row[0]);
    // A role name that ParseRole does not know reads as Viewer, so the row still loads.
    op.role = oper::ParseRole(Text(row[1])).value_or(oper::Role::Viewer);
    op.passwordHash = Text(row[2]);
    op.created = Int(row[3]);
    return op;
}

oper::OddsVersion VersionOf(const server::OddsVersion& v) {
    return {v.version, v.author, v.created, v.comment, v.hash, TablesOf(v.answer)};
}

}  // namespace

// Joins the tokens with '|' and puts none at either end: a, b and c become a|b|c.
std::string AnswerOf(const rules::OddsTables& tables) {
    std::string answer;
    for (const std::string& token : rules::AnswerTokens(tables)) {
        if (!answer.empty()) answer += '|';
        answer += token;
    }
    return answer;
}

// Imports over the built-in tables, so the result is a full set even where the answer leaves
// something out.
rules::OddsTables TablesOf(const std::string& answer) {
    rules::OddsTables tables = rules::OddsTables::BuiltIn();
    rules::ImportAnswer(tables, answer);
    return tables;
}

// A disabled operator is reported as not found, the same as a name that was never added.
std::optional<oper::Operator> StorageOperators::Find(const std::string& name) const {
    SqlResult r = m_s.Exec("SELECT name, role, password_hash, created FROM operators WHERE name = $1 AND disabled = 0",
                           {name});
    if (!r || r.rows.empty()) return std::nullopt;
    return OperatorFromRow(r.rows[0]);
}

bool StorageOperators::Add(const oper::Operator& op) {
    return m_s
        .Exec("INSERT INTO operators (name, role, password_hash, created) VALUES ($1, $2, $3, $4)",
              {op.name, std::string(oper::RoleName(op.role)), op.passwordHash, op.created})
        .ok;
}

// Finds the row by name and changes role and password hash alone. RETURNING gives a row for each
// one changed, so a missing or disabled operator yields an empty result and false.
bool StorageOperators::Update(const oper::Operator& op) {
    SqlResult r = m_s.Exec("UPDATE operators SET role = $2, password_hash = $3 WHERE name = $1 AND disabled = 0 RETURNING id",
                           {op.name, std::string(oper::RoleName(op.role)), op.passwordHash});
    return r && !r.rows.empty();
}

std::vector<oper::Operator> StorageOperators::List() const {
    std::vector<oper::Operator> out;
    // Built on ListAll, so it keeps the order by name and leaves out the disabled.
    for (const Listed& l : ListAll()) {
        if (!l.disabled) out.push_back(l.op);
    }
    return out;
}

std::vector<StorageOperators::Listed> StorageOperators::ListAll() const {
    std::vector<Listed> out;
    SqlResult r = m_s.Exec("SELECT name, role, password_hash, created, disabled FROM operators ORDER BY name");
    for (const SqlRow& row : r.rows) out.push_back({OperatorFromRow(row), Int(row[4]) != 0});
    return out;
}

// Marks the row instead of deleting it, so ListAll still shows the operator. Disabling twice
// returns false the second time, because the condition no longer matches.
bool StorageOperators::Disable(const std::string& name) {
    SqlResult r = m_s.Exec("UPDATE operators SET disabled = 1 WHERE name = $1 AND disabled = 0 RETURNING id", {name});
    if (!r || r.rows.empty()) return false;
    // Clears the sessions by the id just returned. StorageSessions::Find also tests the operator's
    // disabled flag, so these sessions stop working even before they are deleted.
    m_s.Exec("DELETE FROM sessions WHERE operator_id = $1", {Int(r.rows[0][0])});
    return true;
}

void StorageSessions::Put(const oper::Session& s) {
    // The SELECT turns the operator's name into its id; with no such name it yields no row and
    // nothing is stored. For a token already present the times and csrf are renewed, while the
    // session stays with the operator it was made for.
    m_s.Exec("INSERT INTO sessions (token_hash, operator_id, created, last_seen, csrf) "
             "SELECT $1, id, $3, $4, $5 FROM operators WHERE name = $2 "
             "ON CONFLICT (token_hash) DO UPDATE SET created = excluded.created, last_seen = excluded.last_seen, "
             "csrf = excluded.csrf",
             {s.tokenDigest, s.operatorName, s.created, s.lastSeen, s.csrf});
}

std::optional<oper::Session> StorageSessions::Find(const std::string& tokenDigest) const {
    // The columns follow the order in which the Session is filled below, with csrf before the
    // times, unlike the INSERT in Put. A revoked session or one of a disabled operator is not
    // found.
    SqlResult r = m_s.Exec("SELECT s.token_hash, o.name, s.csrf, s.created, s.last_seen FROM sessions s "
                           "JOIN operators o ON o.id = s.operator_id "
                           "WHERE s.token_hash = $1 AND s.revoked = 0 AND o.disabled = 0",
                           {tokenDigest});
    if (!r || r.rows.empty()) return std::nullopt;
    const SqlRow& row = r.rows[0];
    return oper::Session{Text(row[0]), Text(row[1]), Text(row[2]), Int(row[3]), Int(row[4])};
}

void StorageSessions::Remove(const std::string& tokenDigest) {
    m_s.Exec("DELETE FROM sessions WHERE token_hash = $1", {tokenDigest});
}

void StorageSessions::RemoveAllOf(const std::string& operatorName) {
    // The subquery does not look at disabled, so sessions of a disabled operator go too; an
    // unknown name deletes nothing.
    m_s.Exec("DELETE FROM sessions WHERE operator_id IN (SELECT id FROM operators WHERE name = $1)", {operatorName});
}

void StorageSessions::RemoveExpired(int64_t idleEdge, int64_t maxEdge) {
    // Either edge is enough, and both are inclusive: with an idleEdge of 1000, a session last seen
    // at 1000 goes and one seen at 1001 stays unless it is too old.
    m_s.Exec("DELETE FROM sessions WHERE last_seen <= $1 OR created <= $2", {idleEdge, maxEdge});
}

void StorageSetupTokens::Replace(const std::string& digest) {
    // At most one: a crash between the two leaves none, and the next start issues another.
    m_s.Exec("DELETE FROM setup_tokens");
    m_s.Exec("INSERT INTO setup_tokens (digest) VALUES ($1)", {digest});
}

// Looks without using the token up; Take is the call that spends it.
bool StorageSetupTokens::Has(const std::string& digest) const {
    SqlResult r = m_s.Exec("SELECT digest FROM setup_tokens WHERE digest = $1", {digest});
    return r && !r.rows.empty();
}

bool StorageSetupTokens::Take(const std::string& digest) {
    // Test and removal are one statement, so when two callers bring the same digest, one gets the
    // row and true, the other false. A Has followed by a DELETE would let both through.
    SqlResult r = m_s.Exec("DELETE FROM setup_tokens WHERE digest = $1 RETURNING digest", {digest});
    return r && !r.rows.empty();
}

void StorageAudit::Append(const oper::AuditEntry& e) {
    // $2 is used twice: as the name to find the id by and as the text in who. A name with no
    // operator gives a NULL id, while the entry still carries the name.
    m_s.Exec("INSERT INTO audit (time, operator_id, who, peer, action, detail) "
             "VALUES ($1, (SELECT id FROM operators WHERE name = $2), $2, $3, $4, $5)",
             {e.time, e.who, e.from, e.action, e.detail});
}

std::vector<oper::AuditEntry> StorageAudit::Latest(size_t limit) const {
    std::vector<oper::AuditEntry> out;
    // Ordered by id, not time, so the newest entries come first even if the clock was set back
    // between them.
    SqlResult r = m_s.Exec("SELECT time, who, peer, action, detail FROM audit ORDER BY id DESC LIMIT $1",
                           {static_cast<int64_t>(limit)});
    for (const SqlRow& row : r.rows) out.push_back({Int(row[0]), Text(row[1]), Text(row[2]), Text(row[3]), Text(row[4])});
    return out;
}

std::optional<oper::OddsVersion> StorageOddsVersions::Current() const {
    std::optional<server::OddsVersion> v = m_s.LatestOdds();
    if (!v) return std::nullopt;
    return VersionOf(*v);
}

std::optional<oper::OddsVersion> StorageOddsVersions::Get(int64_t id) const {
    std::optional<server::OddsVersion> v = m_s.Odds(id);
    if (!v) return std::nullopt;
    return VersionOf(*v);
}

std::vector<oper::OddsVersion> StorageOddsVersions::List() const {
    std::vector<oper::OddsVersion> out;
    const std::vector<server::OddsVersion> history = m_s.OddsHistory();
    // Walks the history backwards: versions 1, 2, 3 come out as 3, 2, 1. Each one's answer is
    // parsed into tables on the way.
    for (auto it = history.rbegin(); it != history.rend(); ++it) out.push_back(VersionOf(*it));
    return out;
}

oper::PublishResult StorageOddsVersions::Publish(const rules::OddsTables& tables, const std::string& author,
                                                 const std::string& comment, int64_t base, int64_t now) {
    // The base goes along so that the storage can answer Stale. Each status fills one field of the
    // result: the new id, the stale flag, or an error text that tells unusable tables from a
    // database failure.
    const server::PublishResult r = m_s.Publish(base, author, comment, AnswerOf(tables), now);
    oper::PublishResult out;
    switch (r.status) {
        case server::PublishResult::Status::Published: out.id = r.version; break;
        case server::PublishResult::Status::Stale: out.stale = true; break;
        case server::PublishResult::Status::Invalid: out.error = "the tables make no valid answer: " + r.error; break;
        case server::PublishResult::Status::Failed: out.error = "the database failed: " + r.error; break;
    }
    return out;
}

std::optional<oper::Draft> StorageDrafts::Get(const std::string& author) const {
    SqlResult r = m_s.Exec("SELECT author, base_version, tables, created, previewed_hash FROM drafts WHERE author = $1",
                           {author});
    if (!r || r.rows.empty()) return std::nullopt;
    const SqlRow& row = r.rows[0];
    return oper::Draft{Text(row[0]), Int(row[1]), TablesOf(Text(row[2])), Int(row[3]), Text(row[4])};
}

void StorageDrafts::Put(const oper::Draft& d) {
    // An author has one draft: saving again overwrites it, its base version and previewed hash
    // included. The values follow the column list, which puts base_version before author.
    m_s.Exec("INSERT INTO drafts (base_version, author, created, tables, previewed_hash) VALUES ($1, $2, $3, $4, $5) "
             "ON CONFLICT (author) DO UPDATE SET base_version = excluded.base_version, created = excluded.created, "
             "tables = excluded.tables, previewed_hash = excluded.previewed_hash",
             {d.base, d.author, d.saved, AnswerOf(d.tables), d.previewedHash});
}

void StorageDrafts::Remove(const std::string& author) { m_s.Exec("DELETE FROM drafts WHERE author = $1", {author}); }

}  // namespace site

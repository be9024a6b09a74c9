// What the operator page needs from the server's storage, the simulator and the figures, as narrow
// interfaces; the server adapts its own storage to them, the tests use MemoryStores.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "operator/Roles.h"
#include "Rules/OddsTables.h"

namespace oper {

struct Operator {
    std::string name;
    Role role = Role::Viewer;
    std::string passwordHash;  // Argon2id, encoded
    int64_t created = 0;
};

class OperatorStore {
public:
    virtual ~OperatorStore() = default;
    virtual std::optional<Operator> Find(const std::string& name) const = 0;
    virtual bool Add(const Operator& op) = 0;  // false when the name is taken
    virtual bool Update(const Operator& op) = 0;  // false when there is no such operator
    virtual std::vector<Operator> List() const = 0;
};

struct Session {
    std::string tokenDigest;  // the token itself is only in the operator's cookie
    std::string operatorName;
    std::string csrf;
    int64_t created = 0;
    int64_t lastSeen = 0;
};

class SessionStore {
public:
    virtual ~SessionStore() = default;
    virtual void Put(const Session& s) = 0;  // adds or replaces by digest
    virtual std::optional<Session> Find(const std::string& tokenDigest) const = 0;
    virtual void Remove(const std::string& tokenDigest) = 0;
    virtual void RemoveAllOf(const std::string& operatorName) = 0;
    // Sessions last seen at or before idleEdge, or opened at or before maxEdge.
    virtual void RemoveExpired(int64_t idleEdge, int64_t maxEdge) = 0;
};

// The one-time setup token, stored as its digest; at most one is valid.
class SetupTokenStore {
public:
    virtual ~SetupTokenStore() = default;
    virtual void Replace(const std::string& digest) = 0;  // the earlier token stops working
    virtual bool Has(const std::string& digest) const = 0;
    virtual bool Take(const std::string& digest) = 0;  // true once: the token is gone after
};

struct AuditEntry {
    int64_t time = 0;
    std::string who;   // operator name, or the name tried
    std::string from;  // peer address
    std::string action;
    std::string detail;
};

// Append-only: nothing here changes or removes a row.
class AuditLog {
public:
    virtual ~AuditLog() = default;
    virtual void Append(const AuditEntry& e) = 0;
    virtual std::vector<AuditEntry> Latest(size_t limit) const = 0;  // newest first
};

struct OddsVersion {
    int64_t id = 0;
    std::string author;
    int64_t time = 0;
    std::string comment;
    std::string hash;
    rules::OddsTables tables;
};

struct PublishResult {
    bool stale = false;  // base is no longer the current version
    int64_t id = 0;      // the new version
    std::string error;   // not stale, yet not published (the storage failed): nothing changed
};

// Immutable versions; publishing names the version it was made from.
class OddsVersions {
public:
    virtual ~OddsVersions() = default;
    virtual std::optional<OddsVersion> Current() const = 0;
    virtual std::optional<OddsVersion> Get(int64_t id) const = 0;
    virtual std::vector<OddsVersion> List() const = 0;  // newest first
    virtual PublishResult Publish(const rules::OddsTables& tables, const std::string& author,
                                  const std::string& comment, int64_t base, int64_t now) = 0;
};

struct Draft {
    std::string author;
    int64_t base = 0;  // the version it was edited from
    rules::OddsTables tables;
    int64_t saved = 0;
    std::string previewedHash;  // the hash of the draft as previewed; empty until previewed
};

// One draft per operator.
class DraftStore {
public:
    virtual ~DraftStore() = default;
    virtual std::optional<Draft> Get(const std::string& author) const = 0;
    virtual void Put(const Draft& d) = 0;
    virtual void Remove(const std::string& author) = 0;
};

// The simulator's answer for one set of tables.
struct PreviewReport {
    double returnPerZone[rules::kZoneCount] = {};  // won / staked
    double catchRate[6] = {};                       // caught / grabbed, kinds 1..6
    double playsUntilBroke = 0;                     // median plays of a new player until gold runs out
};

class Previewer {
public:
    virtual ~Previewer() = default;
    virtual std::optional<PreviewReport> Preview(const rules::OddsTables& tables) = 0;  // nothing: it failed
};

struct DayRounds {
    std::string day;  // YYYY-MM-DD
    int64_t rounds = 0;
};
struct ZoneReturn {
    int zone = 0;
    int64_t staked = 0;
    int64_t won = 0;
    double interval = 0;  // half-width of the 95 % interval of won / staked
    double simulated = 0;  // the simulator's figure for the version served
    int64_t version = 0;
};
struct KindCatches {
    int kind = 0;
    int64_t grabbed = 0;
    int64_t caught = 0;
};
struct FreeGoldClaims {
    std::string device;
    int64_t claims = 0;  // from counter deltas: the time server cannot see a claim
};
struct IngestProblem {
    int64_t time = 0;
    std::string device;
    std::string peer;
    std::string reason;
};

struct Dashboard {
    int64_t devices = 0;      // from uploads
    int64_t identifiers = 0;  // from odds requests, counted apart
    std::vector<DayRounds> roundsPerDay;
    std::vector<ZoneReturn> returns;
    std::vector<KindCatches> catches;
    std::vector<FreeGoldClaims> freeGold;
    std::vector<IngestProblem> problems;
};

class Figures {
public:
    virtual ~Figures() = default;
    virtual Dashboard Read() const = 0;
};

}  // namespace oper

// In-memory stores and logs, for tests and the test host.
#pragma once

#include <map>

#include "operator/Stores.h"

namespace oper {

// Operators by name, so List gives them in name order. Update finds its entry by the name in the
// operator it is given, and so cannot rename one.
class MemoryOperators : public OperatorStore {
public:
    std::optional<Operator> Find(const std::string& name) const override;
    bool Add(const Operator& op) override;
    bool Update(const Operator& op) override;
    std::vector<Operator> List() const override;

private:
    std::map<std::string, Operator> m_ops;
};

// Sessions by token digest. Put both adds a session and writes back one whose lastSeen has moved.
class MemorySessions : public SessionStore {
public:
    void Put(const Session& s) override;
    std::optional<Session> Find(const std::string& tokenDigest) const override;
    void Remove(const std::string& tokenDigest) override;
    void RemoveAllOf(const std::string& operatorName) override;
    void RemoveExpired(int64_t idleEdge, int64_t maxEdge) override;
    size_t Count() const { return m_sessions.size(); }

private:
    std::map<std::string, Session> m_sessions;
};

// Holds one digest at most: Replace makes the earlier setup token invalid, and an empty digest
// means there is none.
class MemorySetupTokens : public SetupTokenStore {
public:
    void Replace(const std::string& digest) override { m_digest = digest; }
    // Without the empty check, an empty digest would match the cleared state.
    bool Has(const std::string& digest) const override { return !m_digest.empty() && m_digest == digest; }
    // Clearing the digest makes a token good for one successful Take; a wrong digest leaves the
    // held one in place.
    bool Take(const std::string& digest) override {
        if (!Has(digest)) return false;
        m_digest.clear();
        return true;
    }

private:
    std::string m_digest;
};

// Rows are kept in the order they were appended and none are dropped; Latest walks them from the
// back.
class MemoryAudit : public AuditLog {
public:
    void Append(const AuditEntry& e) override { m_rows.push_back(e); }
    std::vector<AuditEntry> Latest(size_t limit) const override;
    const std::vector<AuditEntry>& Rows() const { return m_rows; }

private:
    std::vector<AuditEntry> m_rows;
};

// Starts with version 1: the given tables, authored by "package".
class MemoryOddsVersions : public OddsVersions {
public:
    MemoryOddsVersions(const rules::OddsTables& first, int64_t now);
    std::optional<OddsVersion> Current() const override;
    std::optional<OddsVersion> Get(int64_t id) const override;
    std::vector<OddsVersion> List() const override;
    PublishResult Publish(const rules::OddsTables& tables, const std::string& author, const std::string& comment,
                          int64_t base, int64_t now) override;

private:
    // Ids run from 1 without gaps, oldest first, and there is always at least one version.
    std::vector<OddsVersion> m_versions;
};

// One draft per author: Put replaces the earlier draft whole, its previewedHash included.
class MemoryDrafts : public DraftStore {
public:
    std::optional<Draft> Get(const std::string& author) const override;
    void Put(const Draft& d) override { m_drafts[d.author] = d; }
    void Remove(const std::string& author) override { m_drafts.erase(author); }

private:
    std::map<std::string, Draft> m_drafts;
};

// A stand-in for the simulator: figures that follow the tables (the mean catch odds), quick and repeatable.
class FormulaPreviewer : public Previewer {
public:
    std::optional<PreviewReport> Preview(const rules::OddsTables& tables) override;
};

// Figures set by hand.
class FixedFigures : public Figures {
public:
    Dashboard Read() const override { return data; }
    Dashboard data;
};

}  // namespace oper

// The operator page's stores over the server's storage: the same tables on either backend, one parameterised
// statement a call. A call that fails in the storage answers as "nothing there" (a lookup) or is dropped (a
// write), as the page's interfaces have no failure; the publish path alone reports one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "operator/Stores.h"
#include "server/Storage.h"

namespace site {

class StorageOperators : public oper::OperatorStore {
public:
    explicit StorageOperators(server::Storage& s) : m_s(s) {}
    // Disabled operators are not found: they cannot log in and their sessions stop working.
    std::optional<oper::Operator> Find(const std::string& name) const override;
    bool Add(const oper::Operator& op) override;
    bool Update(const oper::Operator& op) override;
    std::vector<oper::Operator> List() const override;  // the enabled ones, by name

    struct Listed {
        oper::Operator op;
        bool disabled = false;
    };
    std::vector<Listed> ListAll() const;
    // False when there is no such enabled operator.
    bool Disable(const std::string& name);

private:
    server::Storage& m_s;
};

class StorageSessions : public oper::SessionStore {
public:
    explicit StorageSessions(server::Storage& s) : m_s(s) {}
    void Put(const oper::Session& s) override;
    std::optional<oper::Session> Find(const std::string& tokenDigest) const override;
    void Remove(const std::string& tokenDigest) override;
    void RemoveAllOf(const std::string& operatorName) override;
    void RemoveExpired(int64_t idleEdge, int64_t maxEdge) override;

private:
    server::Storage& m_s;
};

class StorageSetupTokens : public oper::SetupTokenStore {
public:
    explicit StorageSetupTokens(server::Storage& s) : m_s(s) {}
    void Replace(const std::string& digest) override;
    bool Has(const std::string& digest) const override;
    bool Take(const std::string& digest) override;

private:
    server::Storage& m_s;
};

// The audit table refuses changes to its rows (a trigger on each backend); this only appends and reads.
class StorageAudit : public oper::AuditLog {
public:
    explicit StorageAudit(server::Storage& s) : m_s(s) {}
    void Append(const oper::AuditEntry& e) override;
    std::vector<oper::AuditEntry> Latest(size_t limit) const override;

private:
    server::Storage& m_s;
};

// The versions the game is served: a publish goes through the storage's own, so a stale base is refused there.
class StorageOddsVersions : public oper::OddsVersions {
public:
    explicit StorageOddsVersions(server::Storage& s) : m_s(s) {}
    std::optional<oper::OddsVersion> Current() const override;
    std::optional<oper::OddsVersion> Get(int64_t id) const override;
    std::vector<oper::OddsVersion> List() const override;
    oper::PublishResult Publish(const rules::OddsTables& tables, const std::string& author, const std::string& comment,
                                int64_t base, int64_t now) override;

private:
    server::Storage& m_s;
};

class StorageDrafts : public oper::DraftStore {
public:
    explicit StorageDrafts(server::Storage& s) : m_s(s) {}
    std::optional<oper::Draft> Get(const std::string& author) const override;
    void Put(const oper::Draft& d) override;
    void Remove(const std::string& author) override;

private:
    server::Storage& m_s;
};

// The tables as the game's answer text, and back (onto the built-in tables, as the game reads it).
std::string AnswerOf(const rules::OddsTables& tables);
rules::OddsTables TablesOf(const std::string& answer);

}  // namespace site

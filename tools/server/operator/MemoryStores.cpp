/*
 * Keeps the operator page's data in maps and vectors that last as long as the objects do. Lookups
 * return copies, so a changed copy reaches the store only through Update or Put. Odds versions are
 * appended and stay in place, version n at index n - 1, which Get relies on. The previewer works
 * its figures out of the tables by plain arithmetic.
 */
#include "operator/MemoryStores.h"

#include <algorithm>

#include "operator/Editor.h"

namespace oper {

std::optional<Operator> MemoryOperators::Find(const std::string& name) const {
    auto at = m_ops.find(name);
    if (at == m_ops.end()) return std::nullopt;
    return at->second;
}

// emplace leaves an existing entry alone and gives false, so a taken name is not overwritten.
bool MemoryOperators::Add(const Operator& op) { return m_ops.emplace(op.name, op).second; }

bool MemoryOperators::Update(const Operator& op) {
    auto at = m_ops.find(op.name);
    if (at == m_ops.end()) return false;
    at->second = op;
    return true;
}

std::vector<Operator> MemoryOperators::List() const {
    std::vector<Operator> out;
    for (const auto& [name, op] : m_ops) out.push_back(op);
    return out;
}

void MemorySessions::Put(const Session& s) { m_sessions[s.tokenDigest] = s; }

std::optional<Session> MemorySessions::Find(const std::string& tokenDigest) const {
    auto at = m_sessions.find(tokenDigest);
    if (at == m_sessions.end()) return std::nullopt;
    return at->second;
}

void MemorySessions::Remove(const std::string& tokenDigest) { m_sessions.erase(tokenDigest); }

void MemorySessions::RemoveAllOf(const std::string& operatorName) {
    std::erase_if(m_sessions, [&](const auto& kv) { return kv.second.operatorName == operatorName; });
}

// Both edges are inclusive, as in Sessions::Check: a session idle for exactly the limit has ended.
void MemorySessions::RemoveExpired(int64_t idleEdge, int64_t maxEdge) {
    std::erase_if(m_sessions,
                  [&](const auto& kv) { return kv.second.lastSeen <= idleEdge || kv.second.created <= maxEdge; });
}

std::vector<AuditEntry> MemoryAudit::Latest(size_t limit) const {
    std::vector<AuditEntry> out;
    for (auto it = m_rows.rbegin(); it != m_rows.rend() && out.size() < limit; ++it) out.push_back(*it);
    return out;
}

MemoryOddsVersions::MemoryOddsVersions(const rules::OddsTables& first, int64_t now) {
    m_versions.push_back({1, "package", now, "the package's tables", TablesHash(first), first});
}

// The constructor adds version 1 and nothing removes a version, so back() has an element.
std::optional<OddsVersion> MemoryOddsVersions::Current() const { return m_versions.back(); }

std::optional<OddsVersion> MemoryOddsVersions::Get(int64_t id) const {
    if (id < 1 || id > static_cast<int64_t>(m_versions.size())) return std::nullopt;
    return m_versions[id - 1];
}

std::vector<OddsVersion> MemoryOddsVersions::List() const { return {m_versions.rbegin(), m_versions.rend()}; }

PublishResult MemoryOddsVersions::Publish(const rules::OddsTables& tables, const std::string& author,
                                          const std::string& comment, int64_t base, int64_t now) {
    // With version 3 newest, base 2 is refused and nothing is stored, while base 3 adds version 4.
    if (base != m_versions.back().id) return {true, 0, {}};
    const int64_t id = m_versions.back().id + 1;
    m_versions.push_back({id, author, now, comment, TablesHash(tables), tables});
    return {false, id, {}};
}

std::optional<Draft> MemoryDrafts::Get(const std::string& author) const {
    auto at = m_drafts.find(author);
    if (at == m_drafts.end()) return std::nullopt;
    return at->second;
}

std::optional<PreviewReport> FormulaPreviewer::Preview(const rules::OddsTables& t) {
    PreviewReport r;
    for (int kind = 0; kind < 6; ++kind) {
        double sum = 0;
        for (int row = 0; row < 5; ++row) sum += t.gailvTable[row][kind];
        // A mean entry of 2500 gives a rate of 0.25.
        r.catchRate[kind] = std::clamp(sum / 5 / 10000.0, 0.0, 1.0);
    }
    double mean = 0;
    for (int kind = 0; kind < 6; ++kind) mean += r.catchRate[kind] * t.niqiuGold[kind] * t.niqiuGoldGailv[kind] / 100.0;
    // Each zone returns 2 % of the mean less than the one before: zone 3 gets 0.94 of it.
    for (int zone = 0; zone < rules::kZoneCount; ++zone) r.returnPerZone[zone] = mean * (1.0 - 0.02 * zone);
    // A mean of 0.9 gives 100 / 0.1 = 1000 plays. From 1 up the gold does not run down, so a fixed
    // 1e6 stands in.
    r.playsUntilBroke = mean >= 1 ? 1e6 : 100.0 / std::max(1e-3, 1.0 - mean);
    return r;
}

}  // namespace oper

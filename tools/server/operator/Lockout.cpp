/*
 * Keeps failed logins per account and per address, and tells whether either is locked at a given
 * time. Locked and Fail first prune both maps; Fail then records the failure under both keys, each
 * with its own rule. Times are seconds handed in by the caller.
 */
#include "operator/Lockout.h"

#include <iterator>

namespace oper {

bool Lockout::Locked(const std::string& account, const std::string& address, int64_t now) {
    Prune(now);
    auto a = m_accounts.find(account);
    auto b = m_addresses.find(address);
    return (a != m_accounts.end() && now < a->second.lockedUntil) ||
           (b != m_addresses.end() && now < b->second.lockedUntil);
}

bool Lockout::Record(Track& t, LockoutRule rule, int64_t now) {
    t.failures.push_back(now);
    while (!t.failures.empty() && t.failures.front() <= now - rule.window) t.failures.pop_front();
    if (static_cast<int>(t.failures.size()) < rule.failures) return false;
    // Under the account rule, failures at 0, 10, 20, 30 and 40 lock until 40 + 60 = 100, and
    // counting starts anew.
    t.lockedUntil = now + rule.window;
    t.failures.clear();
    return true;
}

std::string Lockout::Fail(const std::string& account, const std::string& address, int64_t now) {
    Prune(now);
    const bool byAccount = Record(m_accounts[account], kAccountLockout, now);
    const bool byAddress = Record(m_addresses[address], kAddressLockout, now);
    // When both lock at once, the address is reported.
    return byAddress ? "address" : byAccount ? "account" : "";
}

// Forgets what can no longer lock anything, so guessed names do not pile up.
void Lockout::Prune(int64_t now) {
    auto prune = [now](std::map<std::string, Track>& tracks, LockoutRule rule) {
        for (auto it = tracks.begin(); it != tracks.end();) {
            const Track& t = it->second;
            const bool stale = now >= t.lockedUntil && (t.failures.empty() || t.failures.back() <= now - rule.window);
            it = stale ? tracks.erase(it) : std::next(it);
        }
    };
    prune(m_accounts, kAccountLockout);
    prune(m_addresses, kAddressLockout);
}

}  // namespace oper

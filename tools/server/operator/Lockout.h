// Failed logins: 5 on an account within a minute lock it for a minute; 10 from an address within 10 minutes
// lock that address for 10 minutes.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace oper {

struct LockoutRule {
    int failures;
    int64_t window;  // seconds; also how long the lock lasts
};
inline constexpr LockoutRule kAccountLockout{5, 60};
inline constexpr LockoutRule kAddressLockout{10, 600};

class Lockout {
public:
    bool Locked(const std::string& account, const std::string& address, int64_t now);
    // Records a failure; returns what it locked ("account", "address", or empty).
    std::string Fail(const std::string& account, const std::string& address, int64_t now);
    void Succeeded(const std::string& account) { m_accounts.erase(account); }

private:
    struct Track {
        std::deque<int64_t> failures;
        int64_t lockedUntil = 0;
    };
    static bool Record(Track& t, LockoutRule rule, int64_t now);
    void Prune(int64_t now);

    std::map<std::string, Track> m_accounts;
    std::map<std::string, Track> m_addresses;
};

}  // namespace oper

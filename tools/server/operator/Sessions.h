// Operator sessions: a random token in the cookie, its digest in the store; 30 minutes idle, 12 hours at most.
#pragma once

#include <optional>
#include <string>

#include "operator/Stores.h"

namespace oper {

inline constexpr int64_t kSessionIdleSeconds = 30 * 60;
inline constexpr int64_t kSessionMaxSeconds = 12 * 60 * 60;

struct NewSession {
    std::string token;  // for the cookie only; never stored
    Session session;
};

class Sessions {
public:
    explicit Sessions(SessionStore& store) : m_store(store) {}
    // Also clears out the sessions that ended unseen, so abandoned ones do not pile up.
    NewSession Open(const std::string& operatorName, int64_t now);
    // The live session of a cookie's token, its idle time restarted; an expired one is removed.
    std::optional<Session> Check(const std::string& token, int64_t now);
    void Close(const std::string& token);
    void CloseAllOf(const std::string& operatorName) { m_store.RemoveAllOf(operatorName); }

private:
    SessionStore& m_store;
};

}  // namespace oper

/*
 * Opens, checks and closes login sessions kept in the store under the digest of their token. Open
 * hands out the token itself; Check and Close digest what the cookie brings to find the entry
 * again.
 */
#include "operator/Sessions.h"

#include "operator/Crypto.h"

namespace oper {

NewSession Sessions::Open(const std::string& operatorName, int64_t now) {
    m_store.RemoveExpired(now - kSessionIdleSeconds, now - kSessionMaxSeconds);
    NewSession out;
    out.token = NewToken();
    out.session = {TokenDigest(out.token), operatorName, NewToken(), now, now};
    m_store.Put(out.session);
    return out;
}

std::optional<Session> Sessions::Check(const std::string& token, int64_t now) {
    if (token.empty()) return std::nullopt;
    const std::string digest = TokenDigest(token);
    std::optional<Session> s = m_store.Find(digest);
    if (!s) return std::nullopt;
    // A clock set back to before the session's creation ends it too.
    if (now - s->lastSeen >= kSessionIdleSeconds || now - s->created >= kSessionMaxSeconds || now < s->created) {
        m_store.Remove(digest);
        return std::nullopt;
    }
    s->lastSeen = now;
    m_store.Put(*s);
    return s;
}

void Sessions::Close(const std::string& token) {
    if (!token.empty()) m_store.Remove(TokenDigest(token));
}

}  // namespace oper

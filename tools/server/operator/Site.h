// The operator page: every route as a pure function of a request, the stores and the clock.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "operator/Accounts.h"
#include "operator/Clock.h"
#include "operator/Http.h"
#include "operator/Stores.h"

namespace oper {

struct SiteConfig {
    bool tls = false;  // cookies get Secure, answers Strict-Transport-Security
    // Where the page is served from ("https://ops.example:8443"): a change must come from one of them, and a
    // request must name one's host and port in its Host header (else 421), so another name that resolves here
    // (DNS rebinding) reaches nothing. None: every request is refused.
    std::vector<std::string> origins;
};

struct SiteServices {
    Accounts& accounts;
    OperatorStore& operators;
    AuditLog& audit;
    OddsVersions& versions;
    DraftStore& drafts;
    Figures& figures;
    Previewer& previewer;
    const Clock& clock;
};

inline constexpr const char* kSessionCookie = "mirefin_op";

class Site {
public:
    Site(SiteConfig config, SiteServices services) : m_config(std::move(config)), m_s(services) {}
    Response Handle(const Request& request);

private:
    struct Caller {
        Session session;
        Operator op;
    };
    enum class Route { Login, LoginPost, Logout, Home, Editor, Draft, Preview, Publish, Rollback, Audit, Operators,
                       OperatorsPost, Setup, SetupPost, Style };

    bool HostAllowed(const Request& r) const;
    bool OriginAllowed(const Request& r) const;
    std::optional<Caller> CallerOf(const Request& r);
    Response Dispatch(Route route, const Request& r, const Caller* caller);

    Response LoginPage(int status, const std::string& message);
    Response LoginPost(const Request& r);
    Response Logout(const Request& r, const Caller& c);
    Response Home(const Caller& c);
    Response EditorPage(int status, const Caller& c, const std::string& notice, const std::string& body);
    Response DraftPost(const Request& r, const Caller& c);
    Response PreviewPost(const Request& r, const Caller& c);
    Response PublishPost(const Request& r, const Caller& c);
    Response RollbackPost(const Request& r, const Caller& c);
    Response AuditPage(const Caller& c);
    Response OperatorsPage(int status, const Caller& c, const std::string& notice);
    Response OperatorsPost(const Request& r, const Caller& c);
    Response SetupPage(const Request& r);
    Response SetupPost(const Request& r);

    Response Page(int status, const std::string& title, const Caller* c, const std::string& body) const;
    std::string SessionCookie(const std::string& token, bool clear) const;
    void Audit(const Caller& c, const Request& r, std::string action, std::string detail = "");

    SiteConfig m_config;
    SiteServices m_s;
};

// The headers every answer carries: a strict policy (no script anywhere), no sniffing, no referrer, no cache.
// Over TLS, Strict-Transport-Security is added beside them.
void SecureHeaders(Response& r);

}  // namespace oper

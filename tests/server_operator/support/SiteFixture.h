// A whole operator page over in-memory stores, a scripted clock and the stand-in previewer, with one
// operator of each role ("viewer", "editor", "publisher", "admin"; the same password), hashed once.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "operator/Accounts.h"
#include "operator/MemoryStores.h"
#include "operator/Site.h"

namespace oper::test {

inline constexpr const char* kPassword = "correct horse battery";
inline constexpr const char* kOrigin = "http://127.0.0.1:8081";

class ScriptedClock : public Clock {
public:
    int64_t Now() const override { return now; }
    int64_t now = 1'700'000'000;
};

// The password's hash, made once per test program (Argon2id takes a while on purpose).
inline const std::string& SharedHash() {
    static const std::string hash = *HashPassword(kPassword, PasswordLimits::Interactive());
    return hash;
}

struct LoggedIn {
    std::string cookie;  // "mirefin_op=..."
    std::string csrf;
};

class SiteFixture : public ::testing::Test {
protected:
    explicit SiteFixture(SiteConfig config = {false, {kOrigin}}) : config(std::move(config)) {}

    void SetUp() override {
        for (Role role : {Role::Viewer, Role::Editor, Role::Publisher, Role::Admin})
            operators.Add({std::string(RoleName(role)), role, SharedHash(), clock.now});
        site = std::make_unique<Site>(config, SiteServices{accounts, operators, audit, versions, drafts, figures,
                                                           previewer, clock});
    }

    Request Make(const std::string& method, const std::string& path, const std::string& body = "",
                 const std::string& cookie = "") {
        Request r;
        r.method = method;
        const size_t q = path.find('?');
        r.path = path.substr(0, q);
        if (q != std::string::npos) r.query = path.substr(q + 1);
        r.body = body;
        r.peer = "127.0.0.1";
        r.headers["host"] = "127.0.0.1:8081";
        if (method == "POST") r.headers["origin"] = kOrigin;
        if (!cookie.empty()) r.headers["cookie"] = cookie;
        return r;
    }

    // A session for the operator, through the login route; its csrf token read from a page's form.
    LoggedIn Login(const std::string& name) {
        Response r = site->Handle(Make("POST", "/login", "name=" + name + "&password=" + UrlEncode(kPassword)));
        EXPECT_EQ(r.status, 303) << r.body;
        const std::string set = r.Header("Set-Cookie");
        LoggedIn in{set.substr(0, set.find(';')), ""};
        Response page = site->Handle(Make("GET", "/", "", in.cookie));
        const std::string mark = "name=\"csrf\" value=\"";
        const size_t at = page.body.find(mark);
        EXPECT_NE(at, std::string::npos) << page.body;
        if (at != std::string::npos) in.csrf = page.body.substr(at + mark.size(), 64);
        return in;
    }

    Response Post(const LoggedIn& who, const std::string& path, const std::string& fields) {
        return site->Handle(Make("POST", path, "csrf=" + who.csrf + (fields.empty() ? "" : "&" + fields), who.cookie));
    }

    SiteConfig config;
    ScriptedClock clock;
    MemoryOperators operators;
    MemorySessions sessions;
    MemorySetupTokens setup;
    MemoryAudit audit;
    MemoryOddsVersions versions{rules::OddsTables::BuiltIn(), clock.now};
    MemoryDrafts drafts;
    FixedFigures figures;
    FormulaPreviewer previewer;
    Accounts accounts{operators, sessions, setup, audit, PasswordLimits::Interactive()};
    std::unique_ptr<Site> site;
};

}  // namespace oper::test

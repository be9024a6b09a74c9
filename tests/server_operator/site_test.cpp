// The routes: status codes by session and role, the headers of every answer, refused changes, and the
// editor's draft, preview, publish and rollback.
#include <gtest/gtest.h>

#include "operator/Editor.h"
#include "support/SiteFixture.h"

namespace oper {
namespace {

// Adds to the shared fixture what the editor tests need: a complete draft form and the number of
// the current version. Publishing raises that number by one from the starting version 1, which is
// why the tests can write bases and versions as plain numbers.
class SiteTest : public test::SiteFixture {
protected:
    // The editor's whole form for these tables, one field changed, as a draft post.
    std::string DraftFields(const rules::OddsTables& t, const std::string& field, const std::string& value,
                            int64_t base) {
        std::string body = "base=" + std::to_string(base);
        for (auto [k, v] : FormValues(t)) {
            // The pair is a copy, so only the posted text changes and the tables do not. A field
            // name that matches nothing leaves the form unchanged without any error, so a misspelt
            // name here posts a draft with no difference.
            if (k == field) v = value;
            body += "&" + UrlEncode(k) + "=" + UrlEncode(v);
        }
        return body;
    }
    int64_t Current() { return versions.Current()->id; }
};

TEST_F(SiteTest, AnswersEachRouteByMethodSessionAndRole) {
    struct Case {
        const char* method;
        const char* path;
        const char* as;  // "" for no session
        int status;
    };
    // Without a session a page redirects to the login while a change gets 401. An unknown path is
    // 404 and a wrong method 405 even then. With a session a role that is too low gets 403, and
    // 422 means the role was enough and the empty form was what failed: publishing is 403 for the
    // editor but 422 for the publisher.
    const Case cases[] = {
        {"GET", "/login", "", 200},          {"GET", "/style.css", "", 200},
        {"GET", "/", "", 303},               {"GET", "/editor", "", 303},
        {"GET", "/audit", "", 303},          {"POST", "/editor/draft", "", 401},
        {"POST", "/rollback", "", 401},      {"POST", "/logout", "", 401},
        {"GET", "/nowhere", "", 404},        {"DELETE", "/", "", 405},
        {"POST", "/audit", "viewer", 405},   {"GET", "/setup?token=00", "", 404},
        {"GET", "/", "viewer", 200},         {"HEAD", "/", "viewer", 200},
        {"GET", "/audit", "viewer", 200},    {"GET", "/editor", "viewer", 403},
        {"GET", "/editor", "editor", 200},   {"POST", "/editor/publish", "editor", 403},
        {"POST", "/rollback", "editor", 403}, {"GET", "/operators", "publisher", 403},
        {"GET", "/operators", "admin", 200}, {"POST", "/editor/preview", "editor", 422},
        {"POST", "/editor/publish", "publisher", 422},
    };
    std::map<std::string, test::LoggedIn> sessions;
    // One login per role serves all the cases. The logout case runs without a session, so it ends
    // none of these.
    for (const char* name : {"viewer", "editor", "publisher", "admin"}) sessions[name] = Login(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " as " + c.as);
        Response r;
        // A change needs the form token as well as the cookie, so it goes through Post with the
        // whole login. With the cookie alone the 422 cases would stop at 403. A role missing from
        // the list above would be inserted here as an empty login.
        if (*c.as && std::string(c.method) == "POST") {
            r = Post(sessions[c.as], c.path, "");
        } else {
            r = site->Handle(Make(c.method, c.path, "", *c.as ? sessions[c.as].cookie : ""));
        }
        EXPECT_EQ(r.status, c.status) << r.body.substr(0, 400);
        if (c.status == 303) {
            EXPECT_EQ(r.Header("Location"), "/login");
        }
        if (c.status == 405) {
            // HTTP requires a 405 answer to list the methods that are allowed.
            EXPECT_NE(r.Header("Allow"), "");
        }
        if (std::string(c.method) == "HEAD") {
            EXPECT_EQ(r.body, "");
        }
        // Every answer, refusals included, carries the same strict headers.
        EXPECT_EQ(r.Header("Content-Security-Policy"),
                  "default-src 'none'; style-src 'self'; img-src 'self' data:; form-action 'self'; "
                  "frame-ancestors 'none'; base-uri 'none'");
        EXPECT_EQ(r.Header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(r.Header("Referrer-Policy"), "no-referrer");
        EXPECT_EQ(r.Header("Cache-Control"), "no-store");
        // The policy above blocks inline scripts and style attributes, so a page that used them
        // would break in the browser. The leading space makes the second search match an attribute
        // rather than the tail of a longer name.
        EXPECT_EQ(r.body.find("<script"), std::string::npos);
        EXPECT_EQ(r.body.find(" style="), std::string::npos);
    }
}

TEST_F(SiteTest, SessionCookieIsHttpOnlyStrictAndSecureOnlyUnderTls) {
    for (bool tls : {false, true}) {
        // The fixture has already been set up once with its own setting. The second SetUp has to
        // follow the change, so that the site is built again with it.
        config.tls = tls;
        SetUp();
        Response r = site->Handle(Make("POST", "/login", "name=viewer&password=" + UrlEncode(test::kPassword)));
        const std::string cookie = r.Header("Set-Cookie");
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(cookie.rfind("mirefin_op=", 0), 0u);
        EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos);
        EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos);
        // Compares two truth values, so the attribute must be present under TLS and absent without
        // it. A browser may drop a Secure cookie that arrives over plain HTTP, and the login would
        // then not hold.
        EXPECT_EQ(cookie.find("; Secure") != std::string::npos, tls) << cookie;
    }
}

TEST_F(SiteTest, TransportSecurityIsAskedForOnlyUnderTls) {
    for (bool tls : {false, true}) {
        config.tls = tls;
        SetUp();
        Request misdirected = Make("GET", "/login");
        misdirected.headers["host"] = "evil.example";
        // A page, an unknown path, a failed login and a refused host leave the site by different
        // ways, and each must carry the header. The expected age is in seconds: 365 days of 86400
        // make 31536000.
        const Response answers[] = {site->Handle(Make("GET", "/login")), site->Handle(Make("GET", "/nowhere")),
                                    site->Handle(Make("POST", "/login", "name=viewer&password=wrong")),
                                    site->Handle(misdirected)};
        for (const Response& r : answers) {
            SCOPED_TRACE(std::to_string(r.status) + (tls ? " over TLS" : " plain"));
            EXPECT_EQ(r.Header("Strict-Transport-Security"), tls ? "max-age=31536000" : "");
        }
    }
}

TEST_F(SiteTest, RefusesChangesWithABadTokenOrFromAnotherOrigin) {
    const test::LoggedIn in = Login("publisher");
    const std::string rollback = "version=1&base=1";
    struct Case {
        const char* name;
        std::string csrf;
        std::string origin;  // "-" for none
        std::string fetchSite;
        int status;
    };
    // The first three cases break the token and keep the origin right, and the next ones do the
    // reverse, so each 403 has one cause. An origin of "null" passes only when the browser also
    // reports a same-origin fetch.
    const Case cases[] = {
        {"wrong token", std::string(64, 'a'), test::kOrigin, "", 403},
        {"no token", "", test::kOrigin, "", 403},
        {"token of another session", Login("admin").csrf, test::kOrigin, "", 403},
        {"foreign origin", in.csrf, "http://evil.example", "", 403},
        {"another port", in.csrf, "http://127.0.0.1:9999", "", 403},
        {"no origin", in.csrf, "-", "", 403},
        {"null origin, cross-site", in.csrf, "null", "cross-site", 403},
        {"null origin, same-origin fetch", in.csrf, "null", "same-origin", 422},
        {"right token and origin", in.csrf, test::kOrigin, "", 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Request r = Make("POST", "/rollback", "csrf=" + c.csrf + "&version=9&base=1", in.cookie);
        // The dash removes the header altogether, which is a different case from the literal text
        // "null" that a browser can send.
        if (c.origin == "-") r.headers.erase("origin");
        else r.headers["origin"] = c.origin;
        if (!c.fetchSite.empty()) r.headers["sec-fetch-site"] = c.fetchSite;
        EXPECT_EQ(site->Handle(r).status, c.status);  // 422: through to the route, which knows no version 9
    }
    // A login form posted from elsewhere is refused before any password is tried.
    Request login = Make("POST", "/login", "name=viewer&password=" + UrlEncode(test::kPassword));
    login.headers["origin"] = "http://evil.example";
    EXPECT_EQ(site->Handle(login).status, 403);
    EXPECT_EQ(versions.List().size(), 1u);
}

// The page is served at its configured origins only: a Host header naming anything else (another name that
// resolves here) is refused before any route, and a change's Origin must be one of them, whatever Host says.
class OriginsTest : public test::SiteFixture {
protected:
    // Two origins are configured, so the cases can tell "one of ours" from "the same as the Host
    // header".
    OriginsTest() : SiteFixture({false, {"http://127.0.0.1:8081", "http://localhost:8081"}}) {}
};

TEST_F(OriginsTest, OnlyTheConfiguredHostsAndOriginsAreServed) {
    const test::LoggedIn in = Login("publisher");
    struct Case {
        const char* host;    // "-" for none
        const char* origin;  // "-" for none
        int get, post;       // GET /login; POST /rollback with a good form token (422: reached the route)
    };
    // Host decides first: if it is not a configured name with its port, both requests get 421.
    // Only then does Origin matter, and only for the change. The last case has a good Host, so the
    // page is served, but its origin differs in scheme and the change gets 403. Letter case is
    // ignored in both.
    const Case cases[] = {
        {"127.0.0.1:8081", "http://127.0.0.1:8081", 200, 422},
        {"localhost:8081", "http://localhost:8081", 200, 422},
        {"LocalHost:8081", "http://LOCALHOST:8081", 200, 422},
        {"127.0.0.1:8081", "http://localhost:8081", 200, 422},  // both are this page
        {"evil.example", "http://evil.example", 421, 421},      // Host and Origin agree, but on another name
        {"evil.example:8081", "http://evil.example:8081", 421, 421},
        {"127.0.0.1:8081", "http://evil.example", 200, 403},
        {"127.0.0.1:9999", "http://127.0.0.1:9999", 421, 421},
        {"127.0.0.1", "http://127.0.0.1", 421, 421},
        {"-", "http://127.0.0.1:8081", 421, 421},
        {"127.0.0.1:8081", "https://127.0.0.1:8081", 200, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Host ") + c.host + ", Origin " + c.origin);
        Request get = Make("GET", "/login");
        Request post = Make("POST", "/rollback", "csrf=" + in.csrf + "&version=9&base=1", in.cookie);
        // Both requests get the same Host, so a difference between their answers comes from Origin
        // or from the route.
        for (Request* r : {&get, &post}) {
            if (std::string(c.host) == "-") r->headers.erase("host");
            else r->headers["host"] = c.host;
        }
        post.headers["origin"] = c.origin;
        const Response got = site->Handle(get);
        EXPECT_EQ(got.status, c.get);
        EXPECT_EQ(got.Header("Content-Security-Policy").empty(), false);  // refusals carry the strict headers too
        EXPECT_EQ(site->Handle(post).status, c.post);
    }
    EXPECT_EQ(versions.List().size(), 1u);
}

TEST_F(SiteTest, PublishesOnlyAnUnchangedPreviewedDraftOnItsBase) {
    const test::LoggedIn pub = Login("publisher");
    const rules::OddsTables builtIn = rules::OddsTables::BuiltIn();
    // A draft goes through save, preview and publish in that order, and it names the version it
    // started from. Each step below breaks one of these conditions before the whole sequence is
    // run correctly.
    ASSERT_EQ(Post(pub, "/editor/draft", DraftFields(builtIn, "gailvTable.0.0", "6100", 1)).status, 200);
    EXPECT_EQ(Post(pub, "/editor/publish", "comment=x").status, 422);  // not previewed
    Response preview = Post(pub, "/editor/preview", "");
    ASSERT_EQ(preview.status, 200);
    EXPECT_NE(preview.body.find("id=\"preview-table\""), std::string::npos);
    EXPECT_NE(preview.body.find("id=\"publish\""), std::string::npos);

    // Saved again after the preview: the preview no longer holds.
    ASSERT_EQ(Post(pub, "/editor/draft", DraftFields(builtIn, "gailvTable.0.0", "6000", 1)).status, 200);
    EXPECT_EQ(Post(pub, "/editor/publish", "comment=x").status, 422);
    ASSERT_EQ(Post(pub, "/editor/preview", "").status, 200);

    // Another publisher publishes first: this draft's base is stale.
    const test::LoggedIn other = Login("admin");
    ASSERT_EQ(Post(other, "/editor/draft", DraftFields(builtIn, "niqiuCD.0", "30", 1)).status, 200);
    ASSERT_EQ(Post(other, "/editor/preview", "").status, 200);
    ASSERT_EQ(Post(other, "/editor/publish", "comment=first").status, 200);
    EXPECT_EQ(Current(), 2);
    // The preview is still valid here, so the refusal is a 409 conflict and not a 422: the draft
    // is based on version 1 and the current one is now 2.
    EXPECT_EQ(Post(pub, "/editor/publish", "comment=x").status, 409);
    EXPECT_EQ(Current(), 2);

    // Rebased on the current version, previewed, published.
    std::string rebased = DraftFields(versions.Current()->tables, "gailvTable.0.0", "6000", 1) + "&rebase=1";
    ASSERT_EQ(Post(pub, "/editor/draft", rebased).status, 200);
    ASSERT_EQ(Post(pub, "/editor/preview", "").status, 200);
    ASSERT_EQ(Post(pub, "/editor/publish", "comment=" + UrlEncode("less for kind 1")).status, 200);
    ASSERT_EQ(Current(), 3);
    EXPECT_EQ(versions.Current()->tables.gailvTable[0][0], 6000);
    // The first publisher's change must survive the second publish.
    EXPECT_EQ(versions.Current()->tables.niqiuCD[0], 30);
    EXPECT_EQ(versions.Current()->author, "publisher");
    EXPECT_EQ(versions.Current()->comment, "less for kind 1");

    // Rollback republishes version 1, naming the version it replaces.
    EXPECT_EQ(Post(pub, "/rollback", "version=1&base=2").status, 409);
    ASSERT_EQ(Post(pub, "/rollback", "version=1&base=3").status, 200);
    EXPECT_EQ(Current(), 4);
    // The hash matches although the version numbers differ, so it shows that the tables are those
    // of version 1.
    EXPECT_EQ(versions.Current()->hash, versions.Get(1)->hash);

    std::vector<std::string> actions;
    // The other publisher's rows and the logins are left out. The list shows which refusals are
    // recorded: the two 409 answers leave a row, while the two 422 answers for a missing or
    // outdated preview leave none.
    for (const AuditEntry& e : audit.Rows())
        if (e.who == "publisher" && e.action != "login") actions.push_back(e.action);
    EXPECT_EQ(actions, (std::vector<std::string>{"draft saved", "preview", "draft saved", "preview", "publish refused",
                                                 "draft saved", "preview", "publish", "rollback refused", "rollback"}));
}

TEST_F(SiteTest, FieldErrorsBlockTheDraftWith422AndKeepWhatWasTyped) {
    const test::LoggedIn ed = Login("editor");
    const rules::OddsTables builtIn = rules::OddsTables::BuiltIn();
    // The value starts with digits, so a parser that stopped at the first letter would wrongly
    // accept it as 12.
    Response r = Post(ed, "/editor/draft", DraftFields(builtIn, "teshuRange.3.1", "12abc", 1));
    EXPECT_EQ(r.status, 422);
    EXPECT_NE(r.body.find("<code>teshuRange.3.1</code>: not a whole number"), std::string::npos);
    EXPECT_NE(r.body.find("value=\"12abc\""), std::string::npos);
    EXPECT_FALSE(drafts.Get("editor"));

    // A warning asks: not saved until confirmed.
    r = Post(ed, "/editor/draft", DraftFields(builtIn, "niqiuGoldGailv.0", "30", 1));
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("id=\"confirm\""), std::string::npos);
    EXPECT_FALSE(drafts.Get("editor"));
    // The same form with the confirmation added. The two posts differ in nothing else, so the flag
    // alone decides whether the draft is saved.
    r = Post(ed, "/editor/draft", DraftFields(builtIn, "niqiuGoldGailv.0", "30", 1) + "&confirm=1");
    EXPECT_EQ(r.status, 200);
    ASSERT_TRUE(drafts.Get("editor"));
    EXPECT_EQ(drafts.Get("editor")->tables.niqiuGoldGailv[0], 30);
}

TEST_F(SiteTest, AdminsAddOperatorsAndAFailedLoginIsAuditedWithItsAddress) {
    const test::LoggedIn admin = Login("admin");
    Response r = Post(admin, "/operators", "do=add&name=carol&role=editor&password=" + UrlEncode("long enough pw"));
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(operators.Find("carol")->role, Role::Editor);
    // The role differs from the first request, so it is the name that conflicts. Here the plus
    // signs stand for the spaces in the password.
    EXPECT_EQ(Post(admin, "/operators", "do=add&name=carol&role=viewer&password=long+enough+pw").status, 409);
    EXPECT_EQ(Post(admin, "/operators", "do=role&name=carol&role=root").status, 422);

    Request bad = Make("POST", "/login", "name=carol&password=nope");
    // The peer address is set by hand so that the audit row and the audit page can be checked for
    // this exact value.
    bad.peer = "198.51.100.7";
    EXPECT_EQ(site->Handle(bad).status, 401);
    const AuditEntry& last = audit.Rows().back();
    EXPECT_EQ(last.action, "login failed");
    EXPECT_EQ(last.who, "carol");
    EXPECT_EQ(last.from, "198.51.100.7");
    Response page = site->Handle(Make("GET", "/audit", "", admin.cookie));
    EXPECT_NE(page.body.find("198.51.100.7"), std::string::npos);
}

// Built by hand instead of on the fixture, because the first admin needs a store without operators
// and the fixture already has some who can log in.
TEST(SetupRoute, MakesTheFirstAdminOnceAndLogsIn) {
    test::ScriptedClock clock;
    MemoryOperators operators;
    MemorySessions sessions;
    MemorySetupTokens setup;
    MemoryAudit audit;
    MemoryOddsVersions versions(rules::OddsTables::BuiltIn(), 0);
    MemoryDrafts drafts;
    FixedFigures figures;
    FormulaPreviewer previewer;
    Accounts accounts(operators, sessions, setup, audit, PasswordLimits::Interactive());
    Site site({false, {test::kOrigin}}, {accounts, operators, audit, versions, drafts, figures, previewer, clock});
    const std::string token = *accounts.IssueSetupToken(clock.now);
    auto request = [&](const std::string& method, const std::string& path, const std::string& body) {
        Request r;
        r.method = method;
        // Splits the query off as the real server does. Without a question mark the search returns
        // npos and substr keeps the whole path.
        r.path = path.substr(0, path.find('?'));
        if (path.find('?') != std::string::npos) r.query = path.substr(path.find('?') + 1);
        r.body = body;
        r.headers["origin"] = test::kOrigin;
        // The host has to match the configured origin, or each request would be refused before it
        // reached the setup route.
        r.headers["host"] = "127.0.0.1:8081";
        return site.Handle(r);
    };
    // Opening the form does not use the token up, since the post below still succeeds with it.
    // After that post both methods answer 404.
    EXPECT_EQ(request("GET", "/setup?token=" + token, "").status, 200);
    const std::string body = "token=" + token + "&name=ada&password=" + UrlEncode(test::kPassword);
    Response made = request("POST", "/setup", body);
    EXPECT_EQ(made.status, 303);
    EXPECT_NE(made.Header("Set-Cookie"), "");
    // The form names no role: an account made through setup is an admin.
    EXPECT_EQ(operators.Find("ada")->role, Role::Admin);
    EXPECT_EQ(request("GET", "/setup?token=" + token, "").status, 404);
    EXPECT_EQ(request("POST", "/setup", "token=" + token + "&name=eve&password=" + UrlEncode(test::kPassword)).status,
              404);
    EXPECT_FALSE(operators.Find("eve"));
}

// Versions whose store fails on every publish, as a database that went away.
class FailingPublishTest : public SiteTest {
protected:
    // Only Publish is replaced. Reading the current version, the list and a single version still
    // works, so a draft can be saved and previewed before the failure shows.
    struct FailingVersions : MemoryOddsVersions {
        using MemoryOddsVersions::MemoryOddsVersions;
        PublishResult Publish(const rules::OddsTables&, const std::string&, const std::string&, int64_t,
                              int64_t) override {
            return {false, 0, "the database went away"};
        }
    };
    void SetUp() override {
        // The base has to run first, because it makes a site of its own that the next line
        // replaces. From then on the site uses the failing store, and the fixture's versions are
        // no longer what it reads.
        SiteTest::SetUp();
        site = std::make_unique<Site>(config, SiteServices{accounts, operators, audit, failing, drafts, figures,
                                                           previewer, clock});
    }
    FailingVersions failing{rules::OddsTables::BuiltIn(), clock.now};
};

TEST_F(FailingPublishTest, AFailedPublishKeepsTheDraftAndSaysSo) {
    const test::LoggedIn pub = Login("publisher");
    ASSERT_EQ(Post(pub, "/editor/draft", DraftFields(rules::OddsTables::BuiltIn(), "gailvTable.0.0", "6100", 1)).status,
              200);
    ASSERT_EQ(Post(pub, "/editor/preview", "").status, 200);
    Response published = Post(pub, "/editor/publish", "comment=x");
    // A failing store is answered with 503, apart from the 422 for a missing preview and the 409
    // for a stale base.
    EXPECT_EQ(published.status, 503);
    EXPECT_NE(published.body.find("the database went away"), std::string::npos);
    // The draft keeps its 6100, so the publisher can try again without typing it a second time.
    ASSERT_TRUE(drafts.Get("publisher"));
    EXPECT_EQ(drafts.Get("publisher")->tables.gailvTable[0][0], 6100);
    // Rollback fails in the same way because it publishes too. Base 1 is right here, since the
    // failed publish left version 1 current.
    EXPECT_EQ(Post(pub, "/rollback", "version=1&base=1").status, 503);
    // Latest returns the newest row first, so the rollback comes before the publish that preceded
    // it.
    EXPECT_EQ(audit.Latest(2)[0].action, "rollback failed");
    EXPECT_EQ(audit.Latest(2)[1].action, "publish failed");
}

}  // namespace
}  // namespace oper

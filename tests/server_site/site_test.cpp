// The operator page served by a real server on loopback, over each backend: login, a page, refused changes,
// a publish through the page that the game's odds endpoint then serves, and what the storage keeps of it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sstream>

#include "operator/Editor.h"
#include "operator/Http.h"
#include "server/GameService.h"
#include "server/Server.h"
#include "server/support/TestServer.h"
#include "site/Commands.h"
#include "site/OperatorSite.h"
#include "site/Stores.h"

namespace {

using test::Backend;

constexpr const char* kPassword = "a long enough password";
// Sent as macimei in the odds request: 32 hex digits.
const std::string kId = "0123456789abcdef0123456789abcdef";

// A server with the operator page over its storage.
class ServedSite : public testing::TestWithParam<Backend> {
protected:
    ServedSite()
        : db(GetParam()), served(db, [this](server::ServerOptions& o) {
              o.oddsFile = std::string(MIREFIN_PACKAGE_DIR) + "/GLData.data";
              // The server calls this with its storage and the origins it has settled on. The page
              // is kept in the fixture, not in the callback, because the handler goes on serving
              // from it and the setup test calls it directly.
              o.operatorSite = [this](server::Storage& s, const std::vector<std::string>& origins) {
                  site::OperatorSiteOptions options;
                  options.origins = origins;
                  page = std::make_unique<site::OperatorSite>(s, options);
                  return page->Handler();
              };
          }) {}
    // The order matters: the server stops first, so no request can still be inside the page, and
    // then the page goes while the storage it was built over is still there. Left to the members'
    // own destruction, served would go before page.
    ~ServedSite() override {
        served.server().Stop();
        page.reset();
    }

    // Goes through the console command rather than the tables, so the operator is made as a real
    // one would be. The password is typed twice, once per line, as the command reads it and its
    // repetition.
    void AddOperator(const std::string& name, const std::string& role) {
        std::istringstream typed(std::string(kPassword) + "\n" + kPassword + "\n");
        site::StreamPasswordSource passwords(typed);
        std::ostringstream out;
        ASSERT_EQ(site::OperatorCommand(served.storage(), {"add", name}, &role, passwords, out, 1'800'000'000), 0)
            << out.str();
    }

    // The port is asked of the running server, so this is only of use once it has started.
    std::string origin() { return "http://127.0.0.1:" + std::to_string(served.server().operatorPort()); }

    // Makes a new client for each request, so no cookie carries over: a session exists only where
    // the caller passes its cookie. Redirects are not followed, which is why tests can see a 303.
    // An empty originHeader on a POST means the page's own origin, and a GET carries no Origin at
    // all. The result is empty if no answer came, so check it before use.
    httplib::Result Send(const std::string& method, const std::string& target, const std::string& body = "",
                         const std::string& cookie = "", const std::string& originHeader = "") {
        httplib::Client c("127.0.0.1", served.server().operatorPort());
        c.set_read_timeout(30);
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        if (method == "POST") headers.emplace("Origin", originHeader.empty() ? origin() : originHeader);
        if (method == "GET") return c.Get(target, headers);
        return c.Post(target, headers, body, "application/x-www-form-urlencoded");
    }

    // The session cookie of a login, and the form token its pages carry.
    std::pair<std::string, std::string> Login(const std::string& name) {
        // The password has spaces and must be encoded. The name goes in as it is, so use only
        // names that need no escaping.
        httplib::Result r = Send("POST", "/login", "name=" + name + "&password=" + oper::UrlEncode(kPassword));
        EXPECT_TRUE(r && r->status == 303) << (r ? r->body : "no answer");
        if (!r) return {};
        const std::string set = r->get_header_value("Set-Cookie");
        EXPECT_NE(set.find("HttpOnly"), std::string::npos) << set;
        EXPECT_NE(set.find("SameSite=Strict"), std::string::npos) << set;
        // Keeps the name=value pair and drops the attributes: "x=1; HttpOnly" becomes "x=1", which
        // is what a Cookie header takes.
        const std::string cookie = set.substr(0, set.find(';'));
        httplib::Result home = Send("GET", "/", "", cookie);
        // The token is read from a form's hidden value on the home page: the 64 characters right
        // after the mark. Without the mark the test is marked failed and the token stays empty.
        const std::string mark = "name=\"csrf\" value=\"";
        const size_t at = home ? home->body.find(mark) : std::string::npos;
        EXPECT_NE(at, std::string::npos);
        return {cookie, at == std::string::npos ? "" : home->body.substr(at + mark.size(), 64)};
    }

    // The editor's whole form for the published tables, one field changed.
    std::string DraftFields(const std::string& csrf, const std::string& field, const std::string& value, int64_t base) {
        // base names the version the draft claims to start from, while the values come from
        // whatever is latest in the storage now, so the two can differ on purpose. A version must
        // have been published already. A field name that matches no key changes nothing and raises
        // no error, so spell it as the form does.
        std::string body = "csrf=" + csrf + "&base=" + std::to_string(base);
        for (auto [k, v] : oper::FormValues(site::TablesOf(served.storage().LatestOdds()->answer))) {
            if (k == field) v = value;
            body += "&" + oper::UrlEncode(k) + "=" + oper::UrlEncode(v);
        }
        return body;
    }

    // The declaration order counts: served's setup uses db and fills page through the callback, so
    // both must be constructed before it.
    test::TestDatabase db;
    std::unique_ptr<site::OperatorSite> page;
    test::TestServer served;
};

TEST_P(ServedSite, PublishesThroughThePageWhatTheGameIsThenServed) {
    ASSERT_TRUE(served.started());
    AddOperator("pub", "publisher");
    // Without a session the editor answers with a redirect to the login, not with an error.
    httplib::Result none = Send("GET", "/editor");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 303);
    EXPECT_EQ(none->get_header_value("Location"), "/login");

    auto [cookie, csrf] = Login("pub");
    httplib::Result home = Send("GET", "/", "", cookie);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 200);
    EXPECT_NE(home->body.find("<h1>Dashboards</h1>"), std::string::npos);
    EXPECT_NE(home->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(home->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // Only the token's digest is stored.
    server::SqlResult stored = served.storage().Exec("SELECT token_hash FROM sessions");
    ASSERT_EQ(stored.rows.size(), 1u);
    // There is one session so far, and the text stored for it must not occur in the cookie the
    // browser holds.
    EXPECT_EQ(cookie.find(*stored.rows[0][0]), std::string::npos);

    // A forged form token, or another origin, changes nothing.
    const std::string forged = DraftFields(std::string(64, 'f'), "gailvTable.0.0", "5800", 1);
    // The forged token is as long as a real one and comes with a valid session, so only its value
    // is wrong.
    EXPECT_EQ(Send("POST", "/editor/draft", forged, cookie)->status, 403);
    const std::string good = DraftFields(csrf, "gailvTable.0.0", "5800", 1);
    // Here the session and token are both right and only the Origin differs, so the origin check
    // has to refuse on its own.
    EXPECT_EQ(Send("POST", "/editor/draft", good, cookie, "http://evil.example")->status, 403);
    EXPECT_TRUE(served.storage().Exec("SELECT author FROM drafts").rows.empty());

    // The whole form (well over 8 KiB) is saved, previewed and published.
    ASSERT_GT(good.size(), 8u * 1024);
    // cpp-httplib's default limit for form-encoded bodies is 8192 bytes, so the size check above
    // makes sure that this post really goes past it.
    ASSERT_EQ(Send("POST", "/editor/draft", good, cookie)->status, 200);
    ASSERT_EQ(Send("POST", "/editor/preview", "csrf=" + csrf, cookie)->status, 200);
    httplib::Result published = Send("POST", "/editor/publish", "csrf=" + csrf + "&comment=less%20for%20kind%201", cookie);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->status, 200);
    EXPECT_NE(published->body.find("Published version 2."), std::string::npos);

    // Asked of the game's listener, not the operator page: the publish must show there without a
    // restart. The ETag is the version number in quotes, and the changed cell must read 5800.
    httplib::Result odds = served.send("GET", std::string(server::kOddsPath) + "?version=3.0&gameid=8&macimei=" + kId);
    ASSERT_TRUE(odds);
    EXPECT_EQ(odds->status, 200);
    EXPECT_EQ(odds->get_header_value("ETag"), "\"2\"");
    EXPECT_EQ(site::TablesOf(odds->body).gailvTable[0][0], 5800);
    EXPECT_EQ(served.storage().LatestOdds()->author, "pub");
    EXPECT_EQ(served.storage().LatestOdds()->comment, "less for kind 1");

    // A draft made on version 1 is stale now: refused, and nothing is published.
    ASSERT_EQ(Send("POST", "/editor/draft", DraftFields(csrf, "niqiuCD.0", "30", 1), cookie)->status, 200);
    ASSERT_EQ(Send("POST", "/editor/preview", "csrf=" + csrf, cookie)->status, 200);
    EXPECT_EQ(Send("POST", "/editor/publish", "csrf=" + csrf + "&comment=late", cookie)->status, 409);
    EXPECT_EQ(served.storage().LatestOdds()->version, 2);

    server::SqlResult rows = served.storage().Exec("SELECT who, peer, action FROM audit ORDER BY id");
    std::vector<std::string> seen;
    for (const server::SqlRow& row : rows.rows) {
        // Rows under other names are left out, so the list below is only what pub did, in id
        // order.
        if (*row[0] == "pub") {
            EXPECT_EQ(*row[1], "127.0.0.1");
            seen.push_back(*row[2]);
        }
    }
    // Two posts were answered 403, yet pub has a single "refused" row. The stale publish leaves
    // its own "publish refused", so a failed attempt can be told from the one that went through.
    EXPECT_EQ(seen, (std::vector<std::string>{"login", "refused", "draft saved", "preview", "publish", "draft saved",
                                              "preview", "publish refused"}));
    // The statement itself must fail, so the database refuses to delete, not just the page.
    EXPECT_FALSE(served.storage().Exec("DELETE FROM audit"));  // append-only
}

TEST_P(ServedSite, RefusesAWrongPasswordAndTakesALargeFormBody) {
    ASSERT_TRUE(served.started());
    AddOperator("ed", "editor");
    httplib::Result wrong = Send("POST", "/login", "name=ed&password=not%20it");
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->get_header_value("Set-Cookie").empty());
    EXPECT_NE(wrong->body.find("Wrong name or password"), std::string::npos);
    // A body the size of a big form reaches the page (no 413), which refuses the login on its merits.
    httplib::Result big = Send("POST", "/login", "name=ed&password=x&pad=" + std::string(300 * 1024, 'a'));
    ASSERT_TRUE(big);
    EXPECT_NE(big->status, 413);
    server::SqlResult failed = served.storage().Exec("SELECT action FROM audit WHERE who = $1 ORDER BY id", {std::string("ed")});
    // Both attempts must be recorded under the name that was tried, which shows that the large
    // body was parsed as far as its name field.
    ASSERT_EQ(failed.rows.size(), 2u);
    EXPECT_EQ(*failed.rows[0][0], "login failed");
}

TEST_P(ServedSite, SetupLinkWorksOnceAndOnlyTheLatest) {
    ASSERT_TRUE(served.started());
    // Announces a setup link and cuts its path and query out of the printed text, from
    // "/setup?token=" to the end of that line, ready to be used as a target for Send.
    auto link = [&] {
        std::ostringstream out;
        page->AnnounceSetup(origin(), out);
        const std::string text = out.str();
        const size_t at = text.find("/setup?token=");
        EXPECT_NE(at, std::string::npos) << text;
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    // The declarators run from left to right, so second is the later announcement.
    const std::string first = link(), second = link();
    EXPECT_EQ(Send("GET", first)->status, 404);  // replaced by the second
    ASSERT_EQ(Send("GET", second)->status, 200);
    // The first "=" is the one after "token", so the rest of the link is the token. Opening the
    // link just before did not use it up; the post that creates the operator does.
    const std::string token = second.substr(second.find('=') + 1);
    httplib::Result made = Send("POST", "/setup", "token=" + token + "&name=root&password=" + oper::UrlEncode(kPassword));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 303) << made->body;
    EXPECT_EQ(Send("GET", second)->status, 404);  // used up
    std::ostringstream none;
    page->AnnounceSetup(origin(), none);
    EXPECT_EQ(none.str(), "");  // an operator exists now
    // Login's own checks show that the new operator can log in with the password given at setup.
    Login("root");
}

// The console and the page share the storage: a password changed or an operator disabled there ends the
// sessions the page holds at once.
TEST_P(ServedSite, ConsoleChangesEndThePagesSessions) {
    ASSERT_TRUE(served.started());
    AddOperator("ana", "editor");
    AddOperator("bo", "viewer");
    const std::string ana = Login("ana").first, bo = Login("bo").first;
    // Both sessions must work first; otherwise the redirects further down would prove nothing.
    ASSERT_EQ(Send("GET", "/", "", ana)->status, 200);
    ASSERT_EQ(Send("GET", "/", "", bo)->status, 200);

    std::istringstream typed("another long password\nanother long password\n");
    site::StreamPasswordSource passwords(typed);
    std::ostringstream out;
    // The null role fits both commands, since neither changing a password nor disabling sets one.
    ASSERT_EQ(site::OperatorCommand(served.storage(), {"passwd", "ana"}, nullptr, passwords, out, 1'800'000'000), 0);
    ASSERT_EQ(site::OperatorCommand(served.storage(), {"disable", "bo"}, nullptr, passwords, out, 1'800'000'000), 0);
    for (const std::string& cookie : {ana, bo}) {
        httplib::Result r = Send("GET", "/", "", cookie);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 303) << cookie;
    }
    // The rows themselves are gone, so the sessions were deleted and not merely turned away.
    EXPECT_TRUE(served.storage().Exec("SELECT token_hash FROM sessions").rows.empty());
}

// By default the page answers at the listener's own address and at localhost only, whatever Host and Origin
// say together.
TEST_P(ServedSite, AnswersOnlyAtItsOwnAddress) {
    ASSERT_TRUE(served.started());
    AddOperator("ed", "editor");
    const std::string port = std::to_string(served.server().operatorPort());
    EXPECT_EQ(served.server().operatorOrigins(),
              (std::vector<std::string>{"http://127.0.0.1:" + port, "http://localhost:" + port}));
    // 303 is a login that went through, 421 a Host that is not served, and 403 a served Host with
    // a foreign Origin. In the two 421 cases Host and Origin agree with each other, so comparing
    // only those two would let them in.
    const struct {
        std::string host, origin;
        int status;
    } cases[] = {
        {"127.0.0.1:" + port, "http://127.0.0.1:" + port, 303},
        {"localhost:" + port, "http://localhost:" + port, 303},
        {"evil.example", "http://evil.example", 421},
        {"evil.example:" + port, "http://evil.example:" + port, 421},
        {"127.0.0.1:" + port, "http://evil.example", 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Host " + c.host + ", Origin " + c.origin);
        httplib::Client client("127.0.0.1", served.server().operatorPort());
        client.set_read_timeout(30);
        httplib::Result r = client.Post("/login", {{"Host", c.host}, {"Origin", c.origin}},
                                        "name=ed&password=" + oper::UrlEncode(kPassword), "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ServedSite, testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

// Named origins replace the listener's own address: written as browsers write them, and nothing else served.
TEST(OperatorOrigins, NamedOnesAreTheOnlyHostsServed) {
    test::TestDatabase db(Backend::Sqlite);
    std::unique_ptr<site::OperatorSite> page;
    test::TestServer served(db, [&](server::ServerOptions& o) {
        o.operatorOrigins = {"HTTP://Ops.Example:80/", "http://[::1]:8081"};
        o.operatorSite = [&](server::Storage& s, const std::vector<std::string>& origins) {
            site::OperatorSiteOptions options;
            options.origins = origins;
            page = std::make_unique<site::OperatorSite>(s, options);
            return page->Handler();
        };
    });
    ASSERT_TRUE(served.started());
    EXPECT_EQ(served.server().operatorOrigins(), (std::vector<std::string>{"http://ops.example", "http://[::1]:8081"}));
    httplib::Client client("127.0.0.1", served.server().operatorPort());
    const std::string own = "127.0.0.1:" + std::to_string(served.server().operatorPort());
    // Host is matched against the named origins without regard to case, not against the listening
    // address, which itself gets 421. "ops.example:80" is refused as well, because the origin is
    // kept without its default port.
    for (const auto& [host, status] : std::vector<std::pair<std::string, int>>{
             {"ops.example", 200}, {"OPS.example", 200}, {"[::1]:8081", 200}, {own, 421}, {"ops.example:80", 421}}) {
        SCOPED_TRACE(host);
        httplib::Result r = client.Get("/login", {{"Host", host}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, status);
    }
    // The same order as in the fixture: stop serving, then drop the page while the storage is
    // still there.
    served.server().Stop();
    page.reset();

    // In turn: no scheme, a scheme other than http or https, a path, no host, port zero, a port
    // that is no number, and a user name. Each must keep the server from starting, with an error
    // that names the option.
    for (const char* bad : {"ops.example", "ftp://ops.example", "https://ops.example/path", "https://", "https://a:0",
                            "https://a:x", "https://user@ops.example"}) {
        SCOPED_TRACE(bad);
        server::ServerOptions o;
        o.database = db.target();
        // Port 0 lets the system choose a free port, so a taken port can't be the reason that the
        // start fails.
        o.gameListen = o.operatorListen = "127.0.0.1:0";
        o.operatorOrigins = {bad};
        server::Server s(o);
        std::string error;
        EXPECT_FALSE(s.Start(error));
        EXPECT_NE(error.find("--operator-origin"), std::string::npos) << error;
    }
}

}  // namespace

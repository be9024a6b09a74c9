// The operator page's readers of outside input: a request's form body, query and cookies through the routes
// (as a logged-in publisher, so the editor's form reader runs), and the escape every shown text goes through.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "operator/Accounts.h"
#include "operator/Editor.h"
#include "operator/Html.h"
#include "operator/MemoryStores.h"
#include "operator/Site.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
#define CHECK(c) ((c) ? void(0) : Fail(#c))

class FixedClock : public oper::Clock {
public:
    int64_t Now() const override { return 1'700'000'000; }
};

struct World {
    FixedClock clock;
    oper::MemoryOperators operators;
    oper::MemorySessions sessions;
    oper::MemorySetupTokens setup;
    oper::MemoryAudit audit;
    oper::MemoryOddsVersions versions{rules::OddsTables::BuiltIn(), 0};
    oper::MemoryDrafts drafts;
    oper::FixedFigures figures;
    oper::FormulaPreviewer previewer;
    oper::Accounts accounts{operators, sessions, setup, audit, oper::PasswordLimits::Interactive()};
    oper::Site site{{false, {"http://127.0.0.1:1"}},
                    {accounts, operators, audit, versions, drafts, figures, previewer, clock}};
    std::string cookie, csrf;
};
World* world = nullptr;

// Not /operators: an added operator's password hash would take most of each run.
const char* const kPaths[] = {"/editor/draft", "/editor/preview", "/editor/publish", "/rollback", "/logout",
                              "/setup", "/audit", "/"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world = new World;
    world->accounts.Add("ed", oper::Role::Publisher, "fuzzing password", {"", ""}, 0);
    oper::LoginResult in = world->accounts.Login("ed", "fuzzing password", "::1", world->clock.Now());
    world->cookie = std::string(oper::kSessionCookie) + "=" + in.session.token;
    world->csrf = in.session.session.csrf;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string escaped = oper::Escape(input);
    CHECK(escaped.find_first_of("<>\"'") == std::string::npos);
    oper::CookieValue(input, oper::kSessionCookie);

    if (size == 0) return 0;
    oper::Request r;
    r.method = (data[0] & 0x80) ? "GET" : "POST";
    r.path = kPaths[data[0] % (sizeof kPaths / sizeof kPaths[0])];
    r.query = input.substr(1, 64);
    r.body = "csrf=" + world->csrf + "&" + input.substr(1);
    r.headers["origin"] = "http://127.0.0.1:1";
    r.headers["host"] = "127.0.0.1:1";
    r.headers["cookie"] = world->cookie;
    r.peer = "::1";
    const oper::Response out = world->site.Handle(r);
    CHECK(out.status >= 200 && out.status < 600);
    CHECK(out.body.find("<script") == std::string::npos);
    // Whatever was posted, nothing with errors became a version.
    for (const oper::FieldNote& n : oper::CheckTables(world->versions.Current()->tables)) CHECK(n.warning);
    return 0;
}

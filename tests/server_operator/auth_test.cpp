// Passwords, sessions, roles, the setup link and the terminal's "operator add".
#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "operator/Accounts.h"
#include "operator/Crypto.h"
#include "operator/MemoryStores.h"
#include "operator/Roles.h"
#include "operator/Sessions.h"
#include "support/SiteFixture.h"

namespace oper {
namespace {

using test::kPassword;
using test::SharedHash;

// The hash carries its own settings in its text, which is how NeedsRehash can compare it with
// limits without knowing the password.
TEST(Password, VerifiesOnlyTheRightOneAndAsksForARehashWhenLimitsRise) {
    const std::string& hash = SharedHash();
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(VerifyPassword(hash, kPassword));
    EXPECT_FALSE(VerifyPassword(hash, "correct horse battery "));
    EXPECT_FALSE(VerifyPassword(hash, ""));
    // A stored text that is no hash at all counts as a wrong password, not as an error of its own.
    EXPECT_FALSE(VerifyPassword("not a hash", kPassword));

    PasswordLimits limits = PasswordLimits::Interactive();
    EXPECT_FALSE(NeedsRehash(hash, limits));
    // Limits below the interactive ones are raised to them, so nothing weaker is ever made or kept.
    EXPECT_FALSE(NeedsRehash(hash, {1, 1024}));
    // One more pass than the hash was made with is enough to ask for a new one.
    limits.ops += 1;
    EXPECT_TRUE(NeedsRehash(hash, limits));
}

// A hash can't be strengthened without the password, and a login is a moment when the password is
// at hand. So Login, once the password has matched, makes a new hash under the current limits and
// stores it in place of the old.
TEST(Password, LoginRehashesAWeakerStoredHash) {
    MemoryOperators ops;
    MemorySessions sessions;
    MemorySetupTokens setup;
    MemoryAudit audit;
    PasswordLimits raised = PasswordLimits::Interactive();
    raised.ops += 1;
    Accounts accounts(ops, sessions, setup, audit, raised);
    // Put straight into the store, because accounts.Add would hash under the raised limits and
    // leave nothing to redo.
    ops.Add({"ada", Role::Admin, SharedHash(), 0});

    ASSERT_EQ(accounts.Login("ada", kPassword, "10.0.0.1", 100).outcome, LoginOutcome::Ok);
    const std::string now = ops.Find("ada")->passwordHash;
    EXPECT_NE(now, SharedHash());
    EXPECT_FALSE(NeedsRehash(now, raised));
    EXPECT_TRUE(VerifyPassword(now, kPassword));
}

TEST(Token, IsRandom256BitsAndStoredOnlyAsItsDigest) {
    const std::string a = NewToken(), b = NewToken();
    // 64 hex digits of 4 bits each make the 256 bits.
    EXPECT_EQ(a.size(), 64u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);

    MemorySessions store;
    Sessions sessions(store);
    NewSession s = sessions.Open("ada", 0);
    // The store is keyed by the token's digest, so looking up the token itself finds nothing, and
    // what the store holds can't be sent back as a cookie.
    EXPECT_FALSE(store.Find(s.token));
    ASSERT_TRUE(store.Find(TokenDigest(s.token)));
    // The form token is a value of its own; were it the session token, every page carrying it
    // would give the session away.
    EXPECT_NE(store.Find(TokenDigest(s.token))->csrf, s.token);
    EXPECT_TRUE(SameSecret(a, a));
    EXPECT_FALSE(SameSecret(a, b));
    // Secrets of different length, here 64 and 63 digits, are simply unequal.
    EXPECT_FALSE(SameSecret(a, a.substr(1)));
}

// Each case: the seconds between the checks made after opening; the last check's expected answer.
struct ExpiryCase {
    const char* name;
    // Seconds from the opening to the first check, then from each check to the next.
    std::vector<int64_t> gaps;
    bool alive;
};

class SessionExpiry : public ::testing::TestWithParam<ExpiryCase> {};

// The session opens at 1000 and the clock moves on by each gap. A check that succeeds counts as
// use and restarts the idle time, so the checks are part of what is tested and not just a way to
// look.
TEST_P(SessionExpiry, FollowsTheIdleAndMaximumLimits) {
    MemorySessions store;
    Sessions sessions(store);
    int64_t now = 1000;
    NewSession s = sessions.Open("ada", now);
    const std::vector<int64_t>& gaps = GetParam().gaps;
    for (size_t i = 0; i < gaps.size(); ++i) {
        now += gaps[i];
        const bool alive = sessions.Check(s.token, now).has_value();
        if (i + 1 < gaps.size()) {
            // Every check before the last must pass; otherwise a session that ended too early
            // would satisfy a case that expects it dead.
            ASSERT_TRUE(alive) << "check " << i;
        } else {
            EXPECT_EQ(alive, GetParam().alive);
        }
    }
    if (!GetParam().alive) {
        EXPECT_EQ(store.Count(), 0u);  // an expired session is gone from the store
    }
}

// Used for the 12 hour limit: 35 gaps of 1200 s come to 42000 s, 11 h 40 min, and the session
// lives; 36 come to 43200 s, exactly 12 h, and it has ended. Reaching a limit ends a session, as
// IdleReached shows for the idle one.
std::vector<int64_t> Every(int64_t gap, int times) { return std::vector<int64_t>(times, gap); }

// The last argument names each case in the test output; such names may hold only letters and
// digits, hence no spaces in them.
INSTANTIATE_TEST_SUITE_P(Limits, SessionExpiry,
                         ::testing::Values(ExpiryCase{"IdleJustUnder", {kSessionIdleSeconds - 1}, true},
                                           ExpiryCase{"IdleReached", {kSessionIdleSeconds}, false},
                                           ExpiryCase{"UseRestartsIdle", {1500, 1500, 1500}, true},
                                           // 20 minutes apart keeps it alive until the 12 hours are up.
                                           ExpiryCase{"ActiveUntilMax", Every(1200, 35), true},
                                           ExpiryCase{"MaxReached", Every(1200, 36), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nobody checks ada's session again, so only Open can remove it. When cy opens, ada's has been
// idle for exactly the limit and goes, while bob's, opened at 1000, is still inside it.
TEST(SessionExpiry, ALoginClearsOutSessionsThatEndedUnseen) {
    MemorySessions store;
    Sessions sessions(store);
    sessions.Open("ada", 0);
    NewSession live = sessions.Open("bob", 1000);
    sessions.Open("cy", kSessionIdleSeconds);
    EXPECT_EQ(store.Count(), 2u);  // ada's ended idle
    EXPECT_TRUE(sessions.Check(live.token, kSessionIdleSeconds + 1));
}

// A time before the opening would give a negative idle time, which stays under any limit; the
// session is ended instead.
TEST(SessionExpiry, ClockGoingBackEndsIt) {
    MemorySessions store;
    Sessions sessions(store);
    NewSession s = sessions.Open("ada", 1000);
    EXPECT_FALSE(sessions.Check(s.token, 999));
}

class AccountsTest : public test::SiteFixture {};

// The two editor sessions show that a change ends all of that operator's sessions, and the
// viewer's that it ends no one else's. An ended session is answered with a redirect, 303, where a
// live one gets the page.
TEST_F(AccountsTest, EachLoginOpensANewSessionAndAPasswordChangeEndsThemAll) {
    test::LoggedIn first = Login("editor"), second = Login("editor"), other = Login("viewer");
    EXPECT_NE(first.cookie, second.cookie);
    EXPECT_NE(first.csrf, second.csrf);
    EXPECT_EQ(site->Handle(Make("GET", "/", "", first.cookie)).status, 200);

    ASSERT_EQ(accounts.SetPassword("editor", "a new password here", {"admin", "10.0.0.9"}, clock.now),
              AccountChange::Ok);
    EXPECT_EQ(site->Handle(Make("GET", "/", "", first.cookie)).status, 303);
    EXPECT_EQ(site->Handle(Make("GET", "/", "", second.cookie)).status, 303);
    EXPECT_EQ(site->Handle(Make("GET", "/", "", other.cookie)).status, 200);
    EXPECT_EQ(accounts.Login("editor", kPassword, "10.0.0.2", clock.now).outcome, LoginOutcome::Refused);
    EXPECT_EQ(accounts.Login("editor", "a new password here", "10.0.0.2", clock.now).outcome, LoginOutcome::Ok);
    EXPECT_EQ(audit.Rows().back().action, "login");
    // The login just made is the newest row, so the password change is looked for among all of
    // them. It must be recorded under the admin who made it, not the editor it was made for.
    bool changed = false;
    for (const AuditEntry& e : audit.Rows())
        changed |= e.action == "password changed" && e.who == "admin" && e.from == "10.0.0.9";
    EXPECT_TRUE(changed);
}

// Each call has one thing wrong and the rest valid, so the answer can't come from another rule.
// "admin" is taken because the fixture already has that operator.
TEST_F(AccountsTest, RefusesBadNamesShortPasswordsAndTakenNames) {
    const Actor by{"admin", "::1"};
    EXPECT_EQ(accounts.Add("Bad Name", Role::Viewer, "long enough pw", by, 0), AccountChange::BadName);
    EXPECT_EQ(accounts.Add("<b>", Role::Viewer, "long enough pw", by, 0), AccountChange::BadName);
    EXPECT_EQ(accounts.Add("bob", Role::Viewer, "short", by, 0), AccountChange::ShortPassword);
    EXPECT_EQ(accounts.Add("admin", Role::Viewer, "long enough pw", by, 0), AccountChange::Taken);
    EXPECT_EQ(accounts.SetPassword("nobody", "long enough pw", by, 0), AccountChange::NoSuchOperator);
}

TEST(Roles, EachAllowsWhatTheOneBelowDoes) {
    struct Case {
        Role role;
        bool figures, edit, publish, manage;
    };
    // Going up the roles, each row keeps the rights of the one before and adds one.
    for (const Case& c : {Case{Role::Viewer, true, false, false, false}, Case{Role::Editor, true, true, false, false},
                          Case{Role::Publisher, true, true, true, false}, Case{Role::Admin, true, true, true, true}}) {
        SCOPED_TRACE(std::string(RoleName(c.role)));
        EXPECT_EQ(Allows(c.role, Action::ViewFigures), c.figures);
        EXPECT_EQ(Allows(c.role, Action::EditDraft), c.edit);
        EXPECT_EQ(Allows(c.role, Action::Publish), c.publish);
        EXPECT_EQ(Allows(c.role, Action::ManageOperators), c.manage);
        // Full device ids go with managing operators, so they share that column.
        EXPECT_EQ(Allows(c.role, Action::SeeFullDeviceIds), c.manage);
        // A role's name must parse back to the same role; a failed parse gives an empty optional,
        // which equals no role.
        EXPECT_EQ(ParseRole(RoleName(c.role)), c.role);
    }
    EXPECT_FALSE(ParseRole("root"));
}

// The link is taken from the printed text as an operator would take it, replaced by a newer one,
// used once, and then no longer offered because an operator exists.
TEST(SetupLink, IsOfferedOnlyWithoutOperatorsAndWorksOnce) {
    MemoryOperators ops;
    MemorySessions sessions;
    MemorySetupTokens setup;
    MemoryAudit audit;
    Accounts accounts(ops, sessions, setup, audit, PasswordLimits::Interactive());
    std::ostringstream out;
    AnnounceSetup(accounts, "http://127.0.0.1:8081", out, 0);
    const std::string printed = out.str();
    const size_t at = printed.find("/setup?token=");
    ASSERT_NE(at, std::string::npos) << printed;
    // "/setup?token=" is 13 characters long, and the token after it 64.
    const std::string first = printed.substr(at + 13, 64);
    // A later start prints a new link; the one printed before stops working.
    const std::string token = *accounts.IssueSetupToken(0);
    EXPECT_FALSE(accounts.SetupTokenValid(first));
    EXPECT_TRUE(setup.Has(TokenDigest(token)));
    EXPECT_TRUE(accounts.SetupTokenValid(token));
    EXPECT_FALSE(accounts.SetupTokenValid(NewToken()));

    // A refused password does not use the token up: the next line succeeds with the same one.
    EXPECT_EQ(accounts.SetUp(token, "ada", "short", "10.0.0.1", 1), AccountChange::ShortPassword);
    EXPECT_EQ(accounts.SetUp(token, "ada", kPassword, "10.0.0.1", 1), AccountChange::Ok);
    // SetUp takes no role; the first operator becomes admin, since there is nobody else who could
    // add more.
    EXPECT_EQ(ops.Find("ada")->role, Role::Admin);
    EXPECT_FALSE(setup.Has(TokenDigest(token)));
    EXPECT_EQ(accounts.SetUp(token, "eve", kPassword, "10.0.0.2", 2), AccountChange::Failed);
    EXPECT_FALSE(ops.Find("eve"));

    std::ostringstream again;
    AnnounceSetup(accounts, "http://127.0.0.1:8081", again, 3);
    EXPECT_EQ(again.str(), "");
}

// Hands out the given lines in order, whatever the prompt, and then nothing, as a terminal does at
// the end of its input.
class ScriptedPasswords : public PasswordSource {
public:
    explicit ScriptedPasswords(std::deque<std::string> lines) : m_lines(std::move(lines)) {}
    std::optional<std::string> Read(std::string_view) override {
        if (m_lines.empty()) return std::nullopt;
        // Copied before the pop, which destroys the element that front() refers to.
        std::string line = m_lines.front();
        m_lines.pop_front();
        return line;
    }

private:
    std::deque<std::string> m_lines;
};

// All cases add "bob" to the same accounts, so the three that fail must leave no operator behind,
// or the last would find the name taken.
TEST(OperatorAdd, TakesThePasswordTwiceFromItsSource) {
    MemoryOperators ops;
    MemorySessions sessions;
    MemorySetupTokens setup;
    MemoryAudit audit;
    Accounts accounts(ops, sessions, setup, audit, PasswordLimits::Interactive());
    struct Case {
        std::deque<std::string> lines;
        int status;
        const char* says;
    };
    for (const Case& c : {Case{{kPassword, "something else"}, 1, "differ"}, Case{{kPassword}, 1, "no password"},
                          Case{{"short", "short"}, 1, "at least 10"}, Case{{kPassword, kPassword}, 0, "added as editor"}}) {
        ScriptedPasswords source(c.lines);
        std::ostringstream out;
        EXPECT_EQ(AddOperatorCommand(accounts, "bob", Role::Editor, source, out, 5), c.status) << out.str();
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    }
    EXPECT_EQ(accounts.Login("bob", kPassword, "::1", 6).outcome, LoginOutcome::Ok);
    // The source is empty and would give status 1, as a missing password does. Status 2 shows that
    // the name is refused before any password is asked for.
    ScriptedPasswords none({});
    std::ostringstream out;
    EXPECT_EQ(AddOperatorCommand(accounts, "no way", Role::Editor, none, out, 7), 2);
}

}  // namespace
}  // namespace oper

// A login's cost tells nothing: an unknown name, a disabled operator, a locked one and a wrong password each
// cost one password verification, as the right password does, over the server's own operator tables.
#include <gtest/gtest.h>

#include <string>

#include "operator/Crypto.h"
#include "server/Storage.h"
#include "server/support/Backends.h"
#include "site/OperatorSite.h"

namespace {

using test::Backend;

constexpr const char* kPassword = "a long enough password";

class LoginCost : public testing::TestWithParam<Backend> {};

// The cost is counted, not timed: each login is bracketed by two readings of the running
// verification count, so the result doesn't depend on the machine's speed.
TEST_P(LoginCost, EveryOutcomeCostsOneVerification) {
    test::TestDatabase db(GetParam());
    std::string error;
    std::unique_ptr<server::Storage> storage = server::Storage::Open(db.target(), error);
    ASSERT_TRUE(storage) << error;
    ASSERT_TRUE(storage->Migrate().ok);
    site::OperatorStores stores(*storage);
    oper::Accounts& accounts = stores.accounts;
    // One account for each state: ada stays usable, bob is disabled and cy gets locked below. The
    // name "nobody" in the cases is never added.
    for (const char* name : {"ada", "bob", "cy"}) {
        ASSERT_EQ(accounts.Add(name, oper::Role::Admin, kPassword, {"", "console"}, 100), oper::AccountChange::Ok);
    }
    ASSERT_TRUE(stores.operators.Disable("bob"));
    // Uses up exactly the allowed number of failures at time 100. The cases log in at 110, so the
    // lock must still hold ten seconds later, even against cy's right password.
    for (int i = 0; i < oper::kAccountLockout.failures; ++i) accounts.Login("cy", "wrong", "10.0.0.9", 100);

    const struct {
        const char* name;
        const char* password;
        oper::LoginOutcome outcome;
    } cases[] = {
        {"ada", kPassword, oper::LoginOutcome::Ok},
        {"ada", "a wrong password", oper::LoginOutcome::Refused},
        {"nobody", kPassword, oper::LoginOutcome::Refused},
        {"bob", kPassword, oper::LoginOutcome::Refused},  // disabled
        {"cy", kPassword, oper::LoginOutcome::Locked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        // Read afresh for each case, so neither the setup's failed logins nor earlier cases enter
        // the difference.
        const uint64_t before = oper::PasswordVerifications();
        EXPECT_EQ(accounts.Login(c.name, c.password, "10.0.0.1", 110).outcome, c.outcome);
        EXPECT_EQ(oper::PasswordVerifications() - before, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginCost, testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

}  // namespace

// Failed logins lock an account for a minute after 5 in a minute, an address for 10 minutes after 10 in 10.
#include <gtest/gtest.h>

#include "operator/Lockout.h"
#include "support/SiteFixture.h"

namespace oper {
namespace {

// Times are in seconds. Failures at 100 to 103 do not lock; the fifth, at 110, does, and Fail
// returns which kind of lock it set. The lock covers 110 to 169 and is gone at 110 + 60 = 170. A
// new address per failure keeps the address count out of play.
TEST(Lockout, FiveFailuresWithinAMinuteLockTheAccountForAMinute) {
    Lockout lock;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lock.Fail("ada", "10.0.0." + std::to_string(i), 100 + i), "");
    EXPECT_FALSE(lock.Locked("ada", "10.0.0.9", 104));
    EXPECT_EQ(lock.Fail("ada", "10.0.0.4", 110), "account");
    EXPECT_TRUE(lock.Locked("ada", "10.0.0.9", 110));
    EXPECT_TRUE(lock.Locked("ada", "10.0.0.9", 169));
    EXPECT_FALSE(lock.Locked("ada", "10.0.0.9", 170));
    EXPECT_FALSE(lock.Locked("bob", "10.0.0.4", 120));  // another account from the same addresses
}

// At 15 seconds apart, the failure at 60 follows those at 0, 15, 30 and 45. It must not lock, so a
// failure exactly 60 seconds old no longer counts.
TEST(Lockout, FailuresSpreadBeyondTheWindowDoNotLock) {
    Lockout lock;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(lock.Fail("ada", "10.0.0." + std::to_string(i), i * 15), "") << i;
    EXPECT_FALSE(lock.Locked("ada", "10.0.0.99", 300));
}

// Ten different names keep each account at one failure, so the address limit alone can act. The
// tenth failure comes at 590, within 600 seconds of the first, and the lock ends at 590 + 600 =
// 1190.
TEST(Lockout, TenFailuresFromAnAddressWithinTenMinutesLockItForTenMinutes) {
    Lockout lock;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(lock.Fail("name" + std::to_string(i), "10.0.0.1", i * 60), "");
    EXPECT_EQ(lock.Fail("name9", "10.0.0.1", 590), "address");
    EXPECT_TRUE(lock.Locked("anyone", "10.0.0.1", 591));
    EXPECT_TRUE(lock.Locked("anyone", "10.0.0.1", 1189));
    EXPECT_FALSE(lock.Locked("anyone", "10.0.0.1", 1190));
    EXPECT_FALSE(lock.Locked("anyone", "10.0.0.2", 600));
}

// Without the reset the failure at 5 would be the fifth within a minute and return "account".
TEST(Lockout, ASuccessClearsTheAccountsCount) {
    Lockout lock;
    for (int i = 0; i < 4; ++i) lock.Fail("ada", "10.0.0.1", i);
    lock.Succeeded("ada");
    EXPECT_EQ(lock.Fail("ada", "10.0.0.1", 5), "");
}

class LoginLockout : public test::SiteFixture {};

TEST_F(LoginLockout, RefusesEvenTheRightPasswordWhileLockedAndAuditsIt) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(site->Handle(Make("POST", "/login", "name=editor&password=wrong")).status, 401);
    // The failure that sets the lock is itself answered with 429, not 401.
    EXPECT_EQ(site->Handle(Make("POST", "/login", "name=editor&password=wrong")).status, 429);
    const std::string right = "name=editor&password=" + UrlEncode(test::kPassword);
    EXPECT_EQ(site->Handle(Make("POST", "/login", right)).status, 429);
    // The clock stood still during the failures, so adding exactly 60 reaches the first second
    // after the lock.
    clock.now += 60;
    EXPECT_EQ(site->Handle(Make("POST", "/login", right)).status, 303);

    // The fifth wrong password writes two rows, "login failed" and "lockout". The right password
    // tried during the lock writes "login refused" and is not counted as a failure.
    int failed = 0, lockouts = 0, refused = 0;
    for (const AuditEntry& e : audit.Rows()) {
        EXPECT_EQ(e.who, "editor");
        EXPECT_EQ(e.from, "127.0.0.1");
        failed += e.action == "login failed";
        lockouts += e.action == "lockout";
        refused += e.action == "login refused";
    }
    EXPECT_EQ(failed, 5);
    EXPECT_EQ(lockouts, 1);
    EXPECT_EQ(refused, 1);
}

}  // namespace
}  // namespace oper

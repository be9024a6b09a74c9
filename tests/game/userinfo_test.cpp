// The profile store "data1": round trips, the check block, the old layout, the path rule, torn saves and locked gold.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "App/HostBridge.h"
#include "Common/AES.h"
#include "Common/ConfigDefaults.h"
#include "Common/Scramble.h"
#include "Data/UserInfo.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

// Checks how the profile store saves and loads its file, with separate UserInfo objects standing
// for separate runs of the game. SetUp points the process-wide file path at a new directory, so
// each test starts without a profile. A store must be loaded to see what another one saved; a new
// one begins with the defaults. The tests cover damaged files, the older layout, failing saves and
// concurrent gold changes. Some use the shared store, which outlives a test, so they set its gold
// first.
class UserInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        path = dir.file("data1");
        ASSERT_TRUE(UserInfo::SetFileNameFullPath(path.c_str()));
    }

    // A valid file holding the given gold, as the store writes it.
    void saveWithGold(int gold) {
        UserInfo store;
        store.SetMoney(gold);
        ASSERT_TRUE(store.Save());
    }

    test::TempDir dir;
    std::string path;
};

TEST_F(UserInfoTest, FirstRunDefaultsThenRoundTripInAFreshStore) {
    UserInfo first;
    // A missing file makes Load return false but leaves the new-player defaults in place, unlike a
    // damaged file, which zeroes the profile.
    EXPECT_FALSE(first.Load());
    EXPECT_EQ(first.GetMoney(), 50);
    EXPECT_EQ(first.GetLv(), 1);
    EXPECT_EQ(first.GetJiangjuan(), 11);
    EXPECT_EQ(first.GetLowToTwentyCount(), 1);
    first.SetMoney(-5);
    first.SetExp(0);  // a new player rises to level 2 at the first experience change
    first.SetJiangjuan(4);
    first.SetShoutao(2);
    first.SetPlayCount(31);
    first.SetMoneyTime(1700000123);
    ASSERT_TRUE(first.Save());
    // The file is 4308 bytes: the 212-byte record and a 4096-byte check block.
    EXPECT_EQ(std::filesystem::file_size(path), UserInfo::kFileSize);

    UserInfo second;
    EXPECT_TRUE(second.Load());
    EXPECT_EQ(second.GetMoney(), -5);
    EXPECT_EQ(second.GetLv(), 2);
    EXPECT_EQ(second.GetJiangjuan(), 4);
    EXPECT_EQ(second.GetShoutao(), 2);
    EXPECT_EQ(second.GetPlayCount(), 31);
    EXPECT_EQ(second.GetMoneyTime(), 1700000123);
    // The format version is never set here; 30 comes from the record's defaults.
    EXPECT_EQ(second.GetUserData().GetVerno(), 30);

    // A loaded store answers from memory: the file is not read again.
    test::writeFile(path, "");
    EXPECT_TRUE(second.Load());
    EXPECT_EQ(second.GetMoney(), -5);
}

TEST_F(UserInfoTest, EditedFilesLoadAsAllZeroExceptThePlayCount) {
    saveWithGold(50);
    const std::string good = test::readFile(path);
    struct Case {
        const char* field;
        size_t offset;
        bool detected;
    };
    // The check text covers gold, experience, tickets, level and gloves. A change to the play
    // count therefore goes unnoticed, and the file still loads with gold 50.
    const Case cases[] = {
        {"gold high", 0, true},       {"gold low", 4, true},    {"level", 8, true},  {"experience", 16, true},
        {"tickets", 24, true},        {"gloves low", 36, true}, {"play count", 44, false},
        {"check block", 212, true},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        // Flips the lowest bit of a single byte, the smallest change a file can have.
        bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x01);
        test::writeFile(path, bytes);
        UserInfo store;
        EXPECT_EQ(store.Load(), !c.detected) << c.field;
        if (c.detected) {
            EXPECT_EQ(store.GetMoney(), 0) << c.field;
            EXPECT_EQ(store.GetLv(), 0) << c.field;
            EXPECT_EQ(store.GetJiangjuan(), 0) << c.field;
            // A new player has 1 here, so 0 shows that the profile was zeroed and not set back to
            // the defaults.
            EXPECT_EQ(store.GetLowToTwentyCount(), 0) << c.field;
        } else {
            EXPECT_EQ(store.GetMoney(), 50) << c.field;
        }
    }
    // An empty file, a record without its check block, and a file of the right length filled with
    // one byte value. The empty one counts as damaged, not as a first run, so the level is 0 and
    // not 1.
    for (const std::string& broken : {std::string(), good.substr(0, 212), std::string(4308, '\x55')}) {
        test::writeFile(path, broken);
        UserInfo store;
        EXPECT_FALSE(store.Load()) << broken.size() << " bytes";
        EXPECT_EQ(store.GetLv(), 0);
    }
}

TEST_F(UserInfoTest, CheckTextOffByOneDigitFails) {
    saveWithGold(50);
    std::string bytes = test::readFile(path);
    char* check = bytes.data() + 212;
    // The check block is stored shifted: true undoes the shift so the text can be edited, and
    // false puts it back before the file is written. Both calls must cover the full 4096 bytes.
    Scramble::ShiftData(check, 4096, true);
    ASSERT_STREQ(check, "5001110");
    // The text becomes 5101110.
    check[1] = '1';  // gold 51 in the text, 50 in the record
    Scramble::ShiftData(check, 4096, false);
    test::writeFile(path, bytes);
    UserInfo store;
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.GetMoney(), 0);

    // The zeroed profile is written back as a valid file.
    ASSERT_TRUE(store.Save());
    UserInfo again;
    EXPECT_TRUE(again.Load());
    // Level 0 survives the save and the new load: a zeroed profile has a matching check text of
    // its own and doesn't turn back into a new player.
    EXPECT_EQ(again.GetLv(), 0);
}

// A previous-release file: the 208-byte record and a 256-byte check text, each enciphered with the old key.
std::string oldFile(const UserData& record, const std::string& checkText) {
    unsigned char block[UserData::kSize];
    record.ToBlock(block);
    char check[256] = {};
    // A text of 256 bytes or more fills the block and leaves no terminator; the wrong-check test
    // relies on that.
    std::memcpy(check, checkText.data(), std::min(checkText.size(), sizeof check));
    unsigned char key[16];
    EXPECT_TRUE(AES::KeyFromHex(ConfigDefaults::defaultFor(ConfigDefaults::kOldProfileKey), key));
    AES aes(key);
    // The older record stops before the version word at 208. Its 208 bytes and the 256 of the
    // check text are both whole numbers of 16-byte AES blocks, so neither needs padding.
    aes.Cipher(block, UserData::kOldSize);
    aes.Cipher(check, sizeof check);
    return std::string(reinterpret_cast<char*>(block), UserData::kOldSize) + std::string(check, sizeof check);
}

TEST_F(UserInfoTest, OldLayoutConvertsWhenItsCheckMatches) {
    UserData old;
    old.SetMoney(321);
    old.SetLv(7);
    old.SetExp(700);
    old.SetJiangjuan(5);
    old.SetShoutao(1);
    old.SetPlayCount(88);
    old.SetGotMoneyCount(999);
    old.SetNameLev("old title");
    // The version isn't part of the older file, so the 30 expected after loading is supplied by
    // the conversion.
    old.SetVerno(0);
    char text[64];
    old.CheckText(text, sizeof text);
    test::writeFile(path, oldFile(old, text));
    ASSERT_EQ(std::filesystem::file_size(path), UserInfo::kOldFileSize);

    UserInfo store;
    EXPECT_TRUE(store.Load());
    // Load has already rewritten the file in the new layout; no Save was called.
    EXPECT_EQ(std::filesystem::file_size(path), UserInfo::kFileSize);
    EXPECT_EQ(store.GetMoney(), 321);
    EXPECT_EQ(store.GetLv(), 7);
    EXPECT_EQ(store.GetExp(), 700);
    EXPECT_EQ(store.GetJiangjuan(), 5);
    EXPECT_EQ(store.GetShoutao(), 1);
    EXPECT_EQ(store.GetPlayCount(), 88);
    EXPECT_EQ(store.GetGotMoneyCount(), 999);
    EXPECT_STREQ(store.GetNameLev(), "old title");
    EXPECT_EQ(store.GetUserData().GetVerno(), 30);
}

TEST_F(UserInfoTest, OldLayoutWithAWrongCheckLoadsAllZeroAndKeepsTheFile) {
    UserData old;
    old.SetMoney(321);
    char text[64];
    old.CheckText(text, sizeof text);
    // A block with no zero byte cannot match, even when it starts with the right text.
    std::string unterminated = std::string(text) + std::string(256 - std::strlen(text), '7');
    for (const std::string& check : {std::string("not the check text"), unterminated}) {
        const std::string bytes = oldFile(old, check);
        test::writeFile(path, bytes);
        UserInfo store;
        EXPECT_FALSE(store.Load()) << check;
        EXPECT_EQ(store.GetMoney(), 0);
        // Only a matching check starts the conversion, so a rejected file keeps its bytes.
        EXPECT_EQ(test::readFile(path), bytes) << "left for the next Save to replace";
    }
}

TEST_F(UserInfoTest, PathOf255BytesIsTheLongest) {
    std::string longPath = dir.path();
    // Pads the file name so that directory and name together are 255 bytes, whatever the length of
    // the temporary directory.
    longPath += std::string(255 - longPath.size(), 'p');
    ASSERT_EQ(longPath.size(), 255u);
    ASSERT_TRUE(UserInfo::SetFileNameFullPath(longPath.c_str()));
    EXPECT_STREQ(UserInfo::GetFileNameFullPath(), longPath.c_str());
    UserInfo store;
    store.SetMoney(12);
    ASSERT_TRUE(store.Save());
    UserInfo back;
    EXPECT_TRUE(back.Load());
    EXPECT_EQ(back.GetMoney(), 12);

    std::string tooLong = longPath + "q";
    EXPECT_FALSE(UserInfo::SetFileNameFullPath(tooLong.c_str()));
    // A refused path leaves the earlier one in force.
    EXPECT_STREQ(UserInfo::GetFileNameFullPath(), longPath.c_str());
}

// A save whose write fails half-way (the file-size limit cuts it) must leave the previous profile whole.
TEST_F(UserInfoTest, SaveFailingHalfWayKeepsThePreviousProfile) {
    saveWithGold(77);
    const std::string before = test::readFile(path);

    // The size limit holds for the whole process, and a lowered hard limit can't normally be
    // raised again, so the failing save runs in a child process.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // By default this signal ends the process; when it is ignored, the write past the limit
        // returns an error that Save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};  // the 4308-byte file cannot be written whole
        setrlimit(RLIMIT_FSIZE, &limit);
        UserInfo store;
        store.SetMoney(5);
        // Exit code 0 means that Save returned false. _exit skips destructors and exit handlers,
        // so the child doesn't remove the directory that the parent still needs.
        _exit(store.Save() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save is reported";

    EXPECT_EQ(test::readFile(path), before);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    // The save must also clear away whatever it had begun to write.
    EXPECT_EQ(left, std::vector<std::string>{"data1"}) << "no partial file is left beside it";
    UserInfo store;
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.GetMoney(), 77);
}

TEST_F(UserInfoTest, SaveWithoutAWritableDirectoryFailsAndWritesNothing) {
    std::string missing = dir.file("no-such-dir/data1");
    // Setting the path doesn't check that its directory exists; the failure comes only with Save.
    ASSERT_TRUE(UserInfo::SetFileNameFullPath(missing.c_str()));
    UserInfo store;
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(UserInfoTest, LockedGoldUpdatesFromSeveralThreadsAddUpExactly) {
    // The host entry point adds its gold to this same shared store, so all three threads change
    // one balance.
    UserInfo* store = UserInfo::GetUserInfo();
    store->SetMoney(1000);
    constexpr int kRounds = 60;
    std::thread host([] {
        for (int i = 0; i < kRounds; ++i) Java_com_tarnbeck_mirefin_Mirefin_nativeAddUserGold(nullptr, nullptr, 3);
    });
    std::thread other([store] {
        for (int i = 0; i < kRounds; ++i) store->AddMoneyAndSave(2);
    });
    for (int i = 0; i < kRounds; ++i) store->AddMoneyAndSave(-1);
    host.join();
    other.join();
    // 60 rounds of 3 + 2 - 1 add 240, giving 1240; a single lost update would change the sum.
    EXPECT_EQ(store->GetMoney(), 1000 + kRounds * (3 + 2 - 1));
    UserInfo fresh;
    EXPECT_TRUE(fresh.Load());
    // This holds only if change and save happen as one step. Otherwise a thread could write an
    // older balance after a newer one.
    EXPECT_EQ(fresh.GetMoney(), store->GetMoney()) << "the last save holds the last gold";
}

TEST_F(UserInfoTest, HostGoldCreditIsAddedAndSaved) {
    struct Case {
        int gold, credit, expect;
    };
    UserInfo* store = UserInfo::GetUserInfo();
    // A negative credit is taken as it is and may bring the gold below zero.
    for (Case c : {Case{5, 100, 105}, Case{5, -20, -15}}) {
        store->SetMoney(c.gold);
        Java_com_tarnbeck_mirefin_Mirefin_nativeAddUserGold(nullptr, nullptr, c.credit);
        EXPECT_EQ(store->GetMoney(), c.expect);
        UserInfo fresh;
        EXPECT_TRUE(fresh.Load());
        EXPECT_EQ(fresh.GetMoney(), c.expect) << "saved at once";
    }
}

TEST_F(UserInfoTest, CappedAddNeverLowersGold) {
    struct Case {
        int gold, amount, cap, expect;
    };
    // 19 + 6 stops at the cap of 20, and 10 + 6 stays below it at 16. Gold of 25 is already over
    // the cap and stays 25 instead of falling to 20. A negative amount is still subtracted in
    // full: 3 - 5 is -2.
    const Case cases[] = {{19, 6, 20, 20}, {5, 60, 20, 20}, {10, 6, 20, 16}, {25, 6, 20, 25}, {3, -5, 20, -2}};
    UserInfo store;
    for (const Case& c : cases) {
        store.SetMoney(c.gold);
        EXPECT_EQ(store.AddMoneyAndSave(c.amount, c.cap), c.expect) << c.gold << " + " << c.amount;
        EXPECT_EQ(store.GetMoney(), c.expect);
    }
}

}  // namespace

// The play statistics: the upload text, the upload over a local server, the "Tongji" file and the timer's counters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Common/HostBridge.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"
#include "support/TestHub.h"

namespace {

// Checks the hub's play statistics at each stage: counters and finished rounds become one upload
// text, that text is posted unchanged, and the counters survive in a file. The tests share one
// hub, so SetUp clears the records, the round list and the file before each of them. The gold of
// 321 set there shows up again in the expected texts. The last test needs no records and checks
// just the language name.
class Tongji : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetHub(321);
        std::memset(&hub->tongjiData, 0, sizeof hub->tongjiData);
        hub->savedCount = {};
        hub->sessionCount = {};
        hub->part2List.clear();
        // With the file gone, a LoadTongjiData call in a test takes the first-start path unless
        // the test has written the file itself.
        std::remove((test::writableDir() + "Tongji").c_str());
    }
    PublicTool* hub = test::hub();
};

TEST_F(Tongji, UploadTextOfTheExampleRecord) {
    TONGJI_DATA& d = hub->tongjiData;
    std::strcpy(d.deviceId, "dev-1");
    d.freeGold = 36;
    d.roundsWon = 2;
    d.roundsLost = -3;
    for (int i = 0; i < 4; ++i) d.catchByCoin[i] = 10 + i;
    for (int i = 0; i < 6; ++i) d.catchByKind[i] = 20 + i;
    // The six saved counters and the four session counters close the counter part of the text:
    // 0|30|6|0|44|55, then 1|2|3|4.
    hub->savedCount = {0, 30, 6, 0, 44, 55};
    hub->sessionCount = {1, 2, 3, 4};
    TONGJI_PART2_DATA round{};
    round.moneyBefore = 50;
    round.stake = 20;
    round.coins = 2;
    round.caught = 1;
    round.wonGold = 20;
    round.coinValue = 10;
    round.caughtGold[0] = 2;
    round.missedGold[1] = 1;
    // The round number is set last here but written first after the '@'; each of the five gold
    // slots ends in '#', so caughtGold becomes 2#0#0#0#0#.
    round.roundNo = 1;
    hub->part2List.push_back(round);

    EXPECT_EQ(hub->GetTongjiText(2, "", "English"),
              "text=||English|2|dev-1|36|2|-3|321|10|11|12|13|20|21|22|23|24|25|0|0|0|0|0|0|0|0|30|6|0|44|55|1|2|3|4|"
              "@1,50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#");
    // Building the text empties the round list, so the second text has no '@' part. The counters
    // stay: its first 25 characters end with the 3 of freeGold 36.
    EXPECT_TRUE(hub->part2List.empty());
    std::string next = hub->GetTongjiText(1, "Android8", "");
    EXPECT_EQ(next.substr(0, 25), "text=|Android8||1|dev-1|3");
    EXPECT_EQ(next.back(), '|');
    EXPECT_EQ(next.find('@'), std::string::npos);
}

TEST_F(Tongji, UploadIsPostedAsItIs) {
    test::LocalServer server;
    eng::Config::getInstance()->setOverride("stats_server", server.url() + "/");
    // The space, '&' and '=' inside the identifier would change under form encoding, so an equal
    // body shows that nothing was escaped.
    const std::string text = "text=||English|2|d v&x=1|0|@1,2#";
    hub->PostTongjiText(text);
    ASSERT_TRUE(test::pumpUntil([&] { return !server.received().empty(); }));
    test::LocalServer::Received got = server.received()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/Mirefin/getData!getData.action");
    EXPECT_EQ(got.body, text);
    // No handler: the answer changes nothing and the queue drains without one.
    test::pumpUntil([] { return false; }, 0.2);
    // The configuration outlives this test, so the address goes back to the closed port for the
    // tests that follow.
    eng::Config::getInstance()->setOverride("stats_server", "http://127.0.0.1:1");
}

TEST_F(Tongji, FileRoundTripAndTheTimerCounters) {
    std::strcpy(hub->tongjiData.deviceId, "device");
    hub->tongjiData.catchByKind[5] = 7;
    hub->savedCount.rewardGold = 12;
    // One call adds 6 to both freeGold and timerGold and writes the file, which is read back
    // without any other save.
    hub->AddTimerGoldTongji(6);
    std::string file = test::readFile(test::writableDir() + "Tongji");
    // 360 bytes are the 336-byte record followed by the six saved counters of 4 bytes each.
    ASSERT_EQ(file.size(), 360u);
    int32_t v;
    std::memcpy(&v, &file[256], 4);
    EXPECT_EQ(v, 6);  // freeGold
    // catchByKind starts at 284, so index 5 lies at 304.
    std::memcpy(&v, &file[284 + 5 * 4], 4);
    EXPECT_EQ(v, 7);
    std::memcpy(&v, &file[336 + 8], 4);
    EXPECT_EQ(v, 6);  // timerGold
    std::memcpy(&v, &file[336 + 20], 4);
    EXPECT_EQ(v, 12);

    // Memory is cleared first, so the values checked below can come only from the file.
    std::memset(&hub->tongjiData, 0, sizeof hub->tongjiData);
    hub->savedCount = {};
    hub->LoadTongjiData();
    EXPECT_STREQ(hub->tongjiData.deviceId, "device");
    EXPECT_EQ(hub->tongjiData.freeGold, 6);
    EXPECT_EQ(hub->savedCount.timerGold, 6);
    EXPECT_EQ(hub->savedCount.rewardGold, 12);

    // A foreign file without a terminator in the identifier still gives a bounded text.
    test::writeFile(test::writableDir() + "Tongji", std::string(360, 'A'));
    hub->LoadTongjiData();
    // The identifier field has 256 bytes; its last one must end the text, which leaves 255.
    EXPECT_EQ(std::strlen(hub->tongjiData.deviceId), 255u);
    test::writeFile(test::writableDir() + "Tongji", "");
    hub->LoadTongjiData();
    // The load before this one filled freeGold with 'A' bytes, so 0 shows that an empty file
    // resets the record.
    EXPECT_EQ(hub->tongjiData.freeGold, 0);
}

TEST_F(Tongji, FirstStartTakesTheHostsIdentifierCutTo255Bytes) {
    struct Case {
        std::string id, stored;
    };
    const Case cases[] = {{"desk-42", "desk-42"}, {std::string(300, 'x'), std::string(255, 'x')}, {"", ""}};
    for (const Case& c : cases) {
        HostRegistry::instance().registerMethod(kEngineHelperClass, "getDeviceId", "()Ljava/lang/String;",
                                                [&c](const HostArgs&) { return HostValue(c.id); });
        std::memset(&hub->tongjiData, 0, sizeof hub->tongjiData);
        // An old identifier must give way even when the host's answer is empty.
        std::strcpy(hub->tongjiData.deviceId, "old");
        hub->LoadTongjiData();
        EXPECT_EQ(hub->tongjiData.deviceId, c.stored);
        EXPECT_EQ(hub->tongjiData.freeGold, 0);
        // Every number but the current gold is 0 in the first upload.
        std::string expected = "text=|||2|" + c.stored + "|0|0|0|321";
        // The 27 zeros are 17 numbers of the record, six saved counters and four session counters.
        for (int i = 0; i < 27; ++i) expected += "|0";
        EXPECT_EQ(hub->GetTongjiText(2, "", ""), expected + "|");
    }
    HostRegistry::instance().clear();
}

TEST_F(Tongji, LanguageFromTheLocale) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* name;
    };
    // A non-empty LC_ALL wins over LANG, so German beats French; an empty one counts as not set.
    // Encoding and '@' suffixes don't matter, and a language without a name here gives an empty
    // text.
    const Case cases[] = {
        {"", "en_GB.UTF-8", "English"}, {"", "zh_CN.UTF-8", "Chinese"}, {"", "ru_RU", "Russian"},
        {"de_DE@euro", "fr_FR", "German"}, {"", "C", ""}, {"", "pt_BR.UTF-8", ""}, {"", "", ""},
    };
    // Removed so that a value from the machine running the tests can't decide the result.
    unsetenv("LC_MESSAGES");
    for (const Case& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(PublicTool::TongjiLanguage(), c.name) << c.lcAll << " " << c.lang;
    }
}

}  // namespace

// The odds configuration: the request and its answers over a local server, and the local odds file.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Rules/GailvDefaults.h"
#include "Rules/OddsBounds.h"
#include "Rules/OddsCodec.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/LocalServer.h"
#include "support/TempDir.h"
#include "support/TestHub.h"

namespace {

// Feeds the hub its odds from two sources, a '|'-separated answer fetched from a local server and
// the binary file GLData.data, and checks which tables change. Request() sets the server's answer,
// sends the request and pumps the loop until the handler has logged; file tests write bytes and
// call LoadGlData() or ReadGlData(). The sources treat missing data differently: an answer empties
// the box tables even when it carries no box groups, while a short file leaves alone what it does
// not reach. A table out of bounds is refused whole from either source. The hub is shared, so
// tests reset it before each new case.
class OddsConfig : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetHub();
        // One entry per zone, with the zone as tag and 100 as odds, lets a test tell an emptied
        // box table from an untouched one.
        for (int zone = 0; zone < 4; ++zone) hub->boxGailv[zone] = {{1, {zone, 100}}};
        eng::Config::getInstance()->setOverride("odds_server", server.url());
    }
    // The server goes away with the fixture, so the override must not keep its URL; the
    // replacement is the endpoint that the failed-request test uses.
    void TearDown() override { eng::Config::getInstance()->setOverride("odds_server", "http://127.0.0.1:1"); }

    // Sends the odds request and waits until its answer has been handled.
    void Request(const std::string& answer) {
        server.answer(answer);
        // The capture starts before the request, so the line waited for below cannot be missed.
        eng::LogCapture log;
        hub->GetData("GET-Gailvdata");
        // A failed request logs this line too, which is why the next check is needed. A timeout
        // here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(test::pumpUntil([&] { return log.contains("GET-Gailvdata ------>oked"); }));
        EXPECT_FALSE(log.contains("response failed"));
    }
    std::string Defaults() {
        std::vector<std::string> tokens = test::defaultAnswerTokens();
        // Only the 505 tokens of the fixed part are joined; box groups and the tail are appended
        // by the tests that want them.
        return test::joinTokens(tokens, 505);
    }
    bool BoxTablesEmpty() {
        for (int zone = 0; zone < 4; ++zone)
            if (!hub->boxGailv[zone].empty()) return false;
        return true;
    }

    test::LocalServer server;
    PublicTool* hub = test::hub();
};

TEST_F(OddsConfig, RequestCarriesThePathAndQuery) {
    Request("");
    std::vector<test::LocalServer::Received> got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].target,
              std::string("/Mirefin/chance!getConfig.action?version=3.0&gameid=8&macimei=") + hub->getUserId());
}

TEST_F(OddsConfig, AnswerOf505TokensReplacesTheFixedTablesInOrder) {
    // Token i holds i + 1, with a fraction that only the factors keep.
    std::string answer;
    // The answer stops after token 504, the last one of the fixed part.
    for (int i = 0; i < 505; ++i) {
        if (i) answer += '|';
        answer.append(std::to_string(i + 1)).append(".5");
    }
    Request(answer);
    EXPECT_EQ(hub->gailvTable[0][0], 1);
    EXPECT_EQ(hub->gailvTable[5][5], 36);
    EXPECT_EQ(hub->putongRange[0].minMoney, 37);
    EXPECT_EQ(hub->putongRange[5].maxMoney, 48);
    // Each entry here takes three tokens, with minPlay first and minMoney last: 22 entries fill
    // tokens 48 to 113, so the last minMoney is 114.
    EXPECT_EQ(hub->teshuRange[0].minPlay, 49);
    EXPECT_EQ(hub->teshuRange[21].minMoney, 114);
    EXPECT_EQ(hub->betData[0][0].minMoney, 115);
    EXPECT_EQ(hub->betData[0][0].maxMoney, 116);
    // Factors are the third value of each triple in the answer. Table 2, entry 4 ends at token 114
    // + 3 * 14 + 2 = 158, hence 159.5.
    EXPECT_FLOAT_EQ(hub->betData[0][0].beilv, 117.5f);
    EXPECT_FLOAT_EQ(hub->betData[2][4].beilv, 159.5f);
    EXPECT_EQ(hub->shoutaoGailv[0], 160);
    EXPECT_EQ(hub->paidaGailv[2], 168);
    EXPECT_EQ(hub->coinBase[0], 169);
    EXPECT_FLOAT_EQ(hub->coinJiaCheng[0], 174.5f);
    EXPECT_FLOAT_EQ(hub->coinJiaCheng[4], 178.5f);
    EXPECT_EQ(hub->niqiuTable[0][0].picture, 179);
    EXPECT_EQ(hub->niqiuTable[0][0].threshold, 180);
    // Four tables of 35 picture and threshold pairs take 280 tokens, 178 to 457.
    EXPECT_EQ(hub->niqiuTable[3][34].threshold, 458);
    EXPECT_EQ(hub->niqiuGold[0], 459);
    EXPECT_EQ(hub->niqiuGoldGailv[5], 470);
    EXPECT_EQ(hub->beiquMoney[0][0], 471);
    EXPECT_EQ(hub->beiquMoney[3][3], 486);
    EXPECT_EQ(hub->beiquData[0][0], 487);
    EXPECT_EQ(hub->beiquData[3][2], 498);
    EXPECT_EQ(hub->spareTable[0], 499);
    EXPECT_EQ(hub->nvrenBoxBonus, 505);
    EXPECT_TRUE(BoxTablesEmpty());
    EXPECT_EQ(hub->niqiuCD[0], 35);  // past the tokens: unchanged
}

TEST_F(OddsConfig, ShortAndOddAnswers) {
    struct Case {
        const char* what;
        std::string answer;
        int row0[6];
    };
    // Empty pieces use up no position, so "|7||8|9|" fills the first three odds. A piece is read
    // as far as it is a number: "12x" gives 12 and "abc" gives 0. Values too large for an int stop
    // at its limits.
    const Case cases[] = {
        {"three tokens change only the first three odds", "1|2|3", {1, 2, 3, 20, 100, 50}},
        {"an empty piece is skipped", "|7||8|9|", {7, 8, 9, 20, 100, 50}},
        {"text in place of numbers", "abc|12x|-7|+5| 9|x1", {0, 12, -7, 5, 9, 0}},
        {"numbers beyond 32 bits", "99999999999999|-99999999999999", {INT_MAX, INT_MIN, 700, 20, 100, 50}},
        {"nothing at all", "||", {6200, 2800, 700, 20, 100, 50}},
    };
    for (const Case& c : cases) {
        test::resetHub();
        // Gives the clearing something to remove, so even "||", which changes no odds, must be
        // seen to empty the box tables.
        hub->boxGailv[2] = {{1, {5, 5}}};
        Request(c.answer);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(hub->gailvTable[0][k], c.row0[k]) << c.what << " kind " << k + 1;
        EXPECT_EQ(hub->gailvTable[1][0], 5600) << c.what;
        EXPECT_TRUE(BoxTablesEmpty()) << c.what;
    }
}

TEST_F(OddsConfig, BoxGroupsAndTheTail) {
    struct Case {
        const char* what;
        std::string tail;
        size_t zone0, zone1;
        int cd0;
    };
    // Each zone is a count followed by tag and odds pairs. The first tail reads as one pair (7,
    // 500), two pairs (8, 1) and (9, 2), two empty zones, three cool-downs and one script triple.
    // A count is only an upper limit: reading ends when no whole pair is left, so the lone 8 in
    // the second case is dropped. After the count of -4, the next token is already zone 1's count.
    const Case cases[] = {
        {"every zone and the tail", "|1|7|500|2|8|1|9|2|0|0|30|20|10|3|4|1", 1, 2, 30},
        {"count 2 with one pair before the end", "|2|7|500|8", 1, 0, 35},
        {"count of two billion with three pairs", "|2000000000|1|2|3|4|5|6", 3, 0, 35},
        {"negative count: no entries", "|-4|1|2|3", 0, 1, 35},
    };
    for (const Case& c : cases) {
        test::resetHub();
        Request(Defaults() + c.tail);
        EXPECT_EQ(hub->boxGailv[0].size(), c.zone0) << c.what;
        EXPECT_EQ(hub->boxGailv[1].size(), c.zone1) << c.what;
        EXPECT_EQ(hub->niqiuCD[0], c.cd0) << c.what;
        EXPECT_EQ(hub->gailvTable[0][0], 6200) << c.what;
    }
    // The first case in full: keys 1..n per zone, cool-downs and the first script entry.
    test::resetHub();
    Request(Defaults() + cases[0].tail);
    // nowBeiqu selects the zone by its index from 0, so these lookups read the pairs (8, 1) and
    // (9, 2).
    hub->nowBeiqu = 1;
    EXPECT_EQ(hub->GetBoxTag(1), 8);
    EXPECT_EQ(hub->GetBoxGailv(2), 2);
    EXPECT_EQ(hub->boxGailv[0].at(1).gailv, 500);
    EXPECT_EQ(hub->niqiuCD[2], 10);
    EXPECT_EQ(hub->newPlayerConfig[0].niqiuId, 3);
    EXPECT_EQ(hub->newPlayerConfig[0].catchMax, 1);
    // The tail ends after one triple, so the second script entry keeps its 0.
    EXPECT_EQ(hub->newPlayerConfig[1].niqiuId, 0);
}

TEST_F(OddsConfig, FactorsRefuseWhatIsNotAFiniteNumber) {
    std::vector<std::string> tokens = test::defaultAnswerTokens();
    // The factors of table 0: tokens 114 + 3k + 2.
    const char* factors[] = {"nan", "inf", "1e999", "-0.25", ".5"};
    for (int k = 0; k < 5; ++k) tokens[114 + 3 * k + 2] = factors[k];
    Request(test::joinTokens(tokens, 505));
    // A refused factor becomes 0 instead of keeping its old value. "1e999" is refused because it
    // overflows to infinity; a negative factor is finite and is kept.
    const float expected[] = {0, 0, 0, -0.25f, 0.5f};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(hub->betData[0][k].beilv, expected[k]) << factors[k];
}

TEST_F(OddsConfig, FailedRequestLogsAndChangesNothing) {
    eng::Config::getInstance()->setOverride("odds_server", "http://127.0.0.1:1");
    eng::LogCapture log;
    hub->GetData("GET-Gailvdata");
    // This is the last of the three lines, so the two before it are already captured when the wait
    // ends.
    ASSERT_TRUE(test::pumpUntil([&] { return log.contains("error buffer: "); }));
    std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 3u);
    auto at = std::find(lines.begin(), lines.end(), "GET-Gailvdata ------>oked");
    ASSERT_NE(at, lines.end());
    // The next checks read two lines past the match, so both must exist.
    ASSERT_LT(at + 2, lines.end());
    EXPECT_EQ(at[1], "response failed");
    EXPECT_EQ(at[2].rfind("error buffer: ", 0), 0u);
    EXPECT_EQ(hub->gailvTable[0][0], 6200);
    // The entry from SetUp is still there; an answer that had been handled would have emptied the
    // zone.
    EXPECT_EQ(hub->boxGailv[3].size(), 1u);
}

TEST_F(OddsConfig, AnswerArrivingAfterTheAskingSceneHasGoneIsHandled) {
    // The hub, not a scene, is the request's target.
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    director->runWithScene(eng::Scene::create());
    director->mainLoop(0);
    server.answer("42");
    // The server must hold back before the request goes out, or the answer could arrive ahead of
    // the reset and the test would show nothing.
    server.hold();
    eng::LogCapture log;
    hub->GetData("GET-Gailvdata");
    director->reset();  // every scene torn down before the answer
    server.release();
    EXPECT_TRUE(test::pumpUntil([&] { return hub->gailvTable[0][0] == 42; }));
    EXPECT_TRUE(log.contains("GET-Gailvdata ------>oked"));
}

// "GLData.data" by the rules' writer: the fixed part, then box odds for the first zones zones, then
// (with all four) the tail.
std::string OddsFile(int zones) {
    rules::OddsTables t;
    t.gailvTable[0][0] = 1111;
    t.gailvTable[5][5] = 3636;
    t.teshuRange[0].minMoney = 77;
    // In the struct the factor comes first and minMoney second, unlike the answer, where the
    // factor closes the triple.
    t.betData[0][0] = {0.75f, 3, 0};
    t.betData[2][4].beilv = 0.125f;
    t.coinJiaCheng[4] = 0.5f;
    t.niqiuTable[3][34].picture = 99;
    // Coin values within the rules' bounds, as every readable table has them.
    t.beiquData[0][2] = t.beiquData[1][2] = t.beiquData[2][2] = 1;
    t.beiquData[3][2] = 250;
    t.nvrenBoxBonus = 9;
    size_t size = gailv::kOffsetBoxOdds;
    for (int zone = 0; zone < 4; ++zone) {
        for (int k = 1; k <= zone + 1; ++k) t.boxGailv[zone][k] = {100 * zone + k, 1000 * k};
        // A zone takes a 4-byte count and 8 bytes per pair, and zone n has n + 1 pairs. Two zones
        // add 12 + 20 = 32 bytes to the fixed part.
        if (zone < zones) size += 4 + 8 * (zone + 1);
    }
    t.niqiuCD[0] = 40, t.niqiuCD[1] = 12, t.niqiuCD[2] = 6;
    for (int i = 0; i < 6; ++i) t.newPlayerConfig[i] = {3 * i + 1, 3 * i + 2, 3 * i + 3};
    std::vector<uint8_t> bytes = rules::WriteOddsBytes(t);
    // Cutting here also drops the tail, which follows the fourth zone.
    if (zones < 4) bytes.resize(size);
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(OddsConfig, LocalFileRoundTrip) {
    test::writeFile(test::writableDir() + "GLData.data", OddsFile(4));
    hub->LoadGlData();
    EXPECT_EQ(hub->gailvTable[0][0], 1111);
    EXPECT_EQ(hub->gailvTable[5][5], 3636);
    // OddsFile() leaves this value at 0 where the hub starts with 2800, so the file's zeros must
    // be copied too.
    EXPECT_EQ(hub->gailvTable[0][1], 0);
    EXPECT_EQ(hub->teshuRange[0].minMoney, 77);
    EXPECT_FLOAT_EQ(hub->betData[0][0].beilv, 0.75f);
    EXPECT_EQ(hub->betData[0][0].minMoney, 3);
    EXPECT_FLOAT_EQ(hub->betData[2][4].beilv, 0.125f);
    EXPECT_FLOAT_EQ(hub->coinJiaCheng[4], 0.5f);
    EXPECT_EQ(hub->niqiuTable[3][34].picture, 99);
    EXPECT_EQ(hub->beiquData[3][2], 250);
    EXPECT_EQ(hub->nvrenBoxBonus, 9);
    for (int zone = 0; zone < 4; ++zone) {
        ASSERT_EQ(hub->boxGailv[zone].size(), static_cast<size_t>(zone + 1));
        // Zone 3, for example, has four entries, and the last has tag 304.
        EXPECT_EQ(hub->boxGailv[zone].at(zone + 1).tag, 100 * zone + zone + 1);
        EXPECT_EQ(hub->boxGailv[zone].at(1).gailv, 1000);
    }
    EXPECT_EQ(hub->niqiuCD[0], 40);
    EXPECT_EQ(hub->niqiuCD[2], 6);
    EXPECT_EQ(hub->newPlayerConfig[0].niqiuId, 1);
    EXPECT_EQ(hub->newPlayerConfig[5].catchMax, 18);
}

TEST_F(OddsConfig, ShortOrHostileLocalFilesChangeOnlyWhatTheyHold) {
    struct Case {
        const char* what;
        std::string file;
        int last;           // gailvTable[5][5] afterwards
        size_t zone0, zone3;
    };
    std::string hostile = OddsFile(0);
    // Appends a count and three pairs as raw 4-byte integers where zone 0 begins.
    for (int32_t v : {2000000000, 1, 2, 3, 4, 5, 6}) hostile.append(reinterpret_cast<const char*>(&v), 4);
    std::string nanFactor = OddsFile(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bet data opens with the factor of entry [0][0], the value checked for being finite
    // below.
    std::memcpy(&nanFactor[gailv::kOffsetBetData], &nan, 4);
    const Case cases[] = {
        {"the first value and half of the next", OddsFile(4).substr(0, 6), 0, 1, 1},
        {"the fixed part only", OddsFile(0), 3636, 1, 1},
        {"box odds for two zones", OddsFile(2), 3636, 1, 1},
        {"a box count of two billion with three entries", hostile, 3636, 3, 1},
        {"a NaN factor", nanFactor, 3636, 1, 1},
    };
    for (const Case& c : cases) {
        test::resetHub();
        for (int zone = 0; zone < 4; ++zone) hub->boxGailv[zone] = {{1, {zone, 100}}};
        test::writeFile(test::writableDir() + "GLData.data", c.file);
        hub->LoadGlData();
        EXPECT_EQ(hub->gailvTable[0][0], 1111) << c.what;
        // The second value needs bytes 4 to 7. The six-byte file has only half of them, so the
        // built-in 2800 stays.
        EXPECT_EQ(hub->gailvTable[0][1], c.file.size() >= 8 ? 0 : 2800) << c.what;
        EXPECT_EQ(hub->gailvTable[5][5], c.last) << c.what;
        EXPECT_EQ(hub->boxGailv[0].size(), c.zone0) << c.what;
        EXPECT_EQ(hub->boxGailv[3].size(), c.zone3) << c.what;
        // No case reaches the cool-downs in the tail, so the starting value holds throughout.
        EXPECT_EQ(hub->niqiuCD[0], 35) << c.what;
        EXPECT_TRUE(std::isfinite(hub->betData[0][0].beilv)) << c.what;
    }
    // The last case's file is still on disk and would be loaded again below.
    std::remove((test::writableDir() + "GLData.data").c_str());
    test::resetHub();
    hub->LoadGlData();  // no file: the tables stay
    EXPECT_EQ(hub->gailvTable[0][0], 6200);
}

// A table past the rules' bounds, from the file or the answer, is refused whole with one line, as an
// unreadable file or a failed answer is: the tables stay as they were.
TEST_F(OddsConfig, TablesPastTheRulesBoundsAreRefusedWhole) {
    const struct {
        const char* what;
        void (*set)(rules::OddsTables&);
    } cases[] = {
        {"a coin value of 0", [](rules::OddsTables& t) { t.beiquData[1][2] = 0; }},
        {"a coin value above a million", [](rules::OddsTables& t) { t.beiquData[3][2] = 1000001; }},
        {"a kind's gold of two billion", [](rules::OddsTables& t) { t.niqiuGold[5] = 2000000000; }},
        {"a negative whack-the-loach penalty", [](rules::OddsTables& t) { t.beiquMoney[0][3] = -1; }},
        {"a cool-down past a million plays", [](rules::OddsTables& t) { t.niqiuCD[0] = INT_MIN; }},
    };
    for (const auto& c : cases) {
        // The built-in table is within the bounds, so the one value set by the case is the only
        // cause of the refusal.
        rules::OddsTables hostile = rules::OddsTables::BuiltIn();
        hostile.gailvTable[0][0] = 4242;  // shows whether anything of the table was taken
        c.set(hostile);
        const std::vector<uint8_t> bytes = rules::WriteOddsBytes(hostile);
        std::string answer;
        // The '|' after the last token does no harm, since empty pieces are skipped.
        for (const std::string& token : rules::AnswerTokens(hostile)) answer += token + "|";
        for (bool fromFile : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fromFile ? ", from the file" : ", from the answer"));
            test::resetHub();
            eng::LogCapture log;
            if (fromFile) hub->ReadGlData(bytes.data(), bytes.size());
            else Request(answer);
            EXPECT_EQ(hub->gailvTable[0][0], 6200);
            // An empty string means the tables are within bounds, so nothing of the refused one
            // was left in the hub.
            EXPECT_EQ(rules::CheckOddsTables(*hub), "");
            const std::vector<std::string> lines = log.lines();
            // Lines are counted because a refusal must be logged once, not once per bad value or
            // table.
            const auto refused = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("refused, the odds stay: ") != std::string::npos;
            });
            EXPECT_EQ(refused, 1);
            EXPECT_TRUE(log.contains(fromFile ? "GLData.data refused" : "odds answer refused"));
        }
    }
    // The same table within the bounds is taken.
    rules::OddsTables sane = rules::OddsTables::BuiltIn();
    // The same marker as in the refused tables, which shows that 4242 itself was not what got them
    // refused.
    sane.gailvTable[0][0] = 4242;
    const std::vector<uint8_t> bytes = rules::WriteOddsBytes(sane);
    test::resetHub();
    hub->ReadGlData(bytes.data(), bytes.size());
    EXPECT_EQ(hub->gailvTable[0][0], 4242);
}

}  // namespace

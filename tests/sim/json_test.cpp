// The JSON report's fields, in order, with the figures of a run computed by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/Simulator.h"
#include "support/JsonCheck.h"
#include "support/Tables.h"

namespace {

TEST(Json, TheReportNamesEveryFigureOfEveryZone) {
    sim::SimConfig c = simtest::HandConfig(simtest::KindOneTables(0, 5), 1, 54);
    c.zones = {0, 1};
    const sim::SimResult r = sim::Simulate(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const std::string json = sim::ReportJson(c, r.report);
    ASSERT_TRUE(simtest::JsonCheck::Valid(json)) << json;
    ASSERT_FALSE(simtest::JsonCheck::Valid(R"({"a":1"b":2})")) << "the check itself";
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.substr(json.size() - 2), "}\n");
    // Each field once per zone, in this order.
    const std::vector<std::string> zoneFields = {
        "\"zone\":", "\"coinValue\":", "\"players\":", "\"plays\":", "\"judged\":", "\"staked\":", "\"paid\":",
        "\"returnToPlayer\":{\"ratio\":", "\"low95\":", "\"high95\":", "\"withBonusGames\":", "\"catchByKind\":[{\"kind\":1,",
        "\"specialRules\":{\"sureCatch\":", "\"luckyPlay\":", "\"rescue\":", "\"boss\":", "\"beginnerPlan\":",
        "\"untilBroke\":{\"q1\":", "\"median\":", "\"q3\":", "\"broke\":", "\"after100\":", "\"after500\":", "\"after1000\":",
        "\"levels\":{\"gained\":", "\"per100Plays\":", "\"chests\":{\"count\":", "\"whack\":{\"count\":",
        "\"collection\":{\"linesClaimed\":", "\"freeGold\":"};
    size_t at = json.find("\"zones\":[");
    ASSERT_NE(at, std::string::npos);
    for (int zone = 0; zone < 2; ++zone) {
        for (const std::string& field : zoneFields) {
            const size_t next = json.find(field, at);
            ASSERT_NE(next, std::string::npos) << field << " of zone " << zone;
            at = next + field.size();
        }
    }
    // Zone 0's figures as computed by hand (see hand_tables_test): 54 plays of one coin, a catch of 5
    // gold every sixth, and no player broke, so no quartile is known.
    EXPECT_NE(json.find("{\"zone\":0,\"coinValue\":1,\"players\":1,\"plays\":54,\"judged\":54,\"staked\":54,\"paid\":45,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"untilBroke\":{\"q1\":null,\"median\":null,\"q3\":null,\"broke\":0,"), std::string::npos);
    EXPECT_NE(json.find("\"config\":{\"players\":1,\"plays\":54,\"untilBroke\":false,"), std::string::npos);
    EXPECT_NE(json.find("\"seed\":1,\"startGold\":1000000,"), std::string::npos);
    EXPECT_NE(json.find("\"coins\":[{\"value\":1,\"weight\":1}]"), std::string::npos);
}

}  // namespace

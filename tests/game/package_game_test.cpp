// The game's own readers on the generated package: the odds file, the chest items and the collection book.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/RewardInfo.h"
#include "support/PackageDir.h"
#include "support/TempDir.h"
#include "support/TestHub.h"

namespace {

// Loads the package's odds file and chest list into the shared hub and checks that the tables fit
// each other. The tests follow links between them: an odds entry gives a tag, the tag finds a
// chest item, and an item of type 4 points to a card of the collection book. Tests of zone tables
// set nowBeiqu before they ask, since the getters answer for the current zone. The last test needs
// no hub and fills the book card by card.
class PackageInGame : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetHub();
        const std::string odds = test::readFile(test::packagePath("GLData.data"));
        // A fatal failure in SetUp makes gtest skip the test body, so the tables already in the
        // hub cannot stand in for a missing file.
        ASSERT_FALSE(odds.empty()) << "GLData.data missing";
        hub->ReadGlData(reinterpret_cast<const unsigned char*>(odds.data()), odds.size());
        hub->LoadBoxDataFrom(test::packagePath("BoxItem.xml"));
    }
    void TearDown() override { test::resetHub(); }
    PublicTool* hub = test::hub();
};

TEST_F(PackageInGame, EveryZoneDrawsEveryPictureAndEveryChestEntryIsAnItem) {
    for (int zone = 0; zone < 4; ++zone) {
        SCOPED_TRACE("zone " + std::to_string(zone));
        hub->nowBeiqu = zone;
        int previous = 0;
        for (int i = 0; i < 35; ++i) {
            const NIQIU_DATA e = hub->GetNiqiu(i);
            EXPECT_EQ(e.picture, i + 1);
            // Thresholds are cumulative, so a picture's chance is the step up from the one before;
            // two equal thresholds would leave the second picture no draw.
            EXPECT_GT(e.threshold, previous) << "picture " << e.picture << " never comes out";
            previous = e.threshold;
        }
        EXPECT_EQ(previous, 10000);

        const int count = hub->GetBoxGailvCount();
        ASSERT_GE(count, 3);
        int total = 0, firstThree = 0;
        for (int key = 1; key <= count; ++key) {
            const BOX_DATA_XML item = hub->GetBoxDataChildByKey(hub->GetBoxTag(key));
            EXPECT_NE(item.tag, -1) << "entry " << key << " names no item";
            EXPECT_FALSE(item.imgname.empty()) << "entry " << key;
            total += hub->GetBoxGailv(key);
            if (key == 3) firstThree = total;
        }
        // The sum may stay below 100000 but must not pass it.
        EXPECT_LE(total, 100000);
        // A new player's first chest: the roll is the odds of entries 1..3 added up.
        int key = 1;
        // Walks the odds as a roll would. With odds 10, 20, 30 the roll is 60 and the walk stops
        // at key 3; with 10, 20, 0 it is 30 and the walk already stops at key 2, so the item must
        // be looked up by the key found here.
        for (int sum = 0; key <= count; ++key) {
            sum += hub->GetBoxGailv(key);
            if (sum >= firstThree) break;
        }
        EXPECT_EQ(hub->GetBoxDataChildByKey(hub->GetBoxTag(key)).type, 3) << "a new player's first chest gives gloves";
    }
}

TEST_F(PackageInGame, RareLoachesAreRarerTowardTheNoviceZone) {
    // One more than the largest possible share of 10000, so the first zone compared, zone 3,
    // passes the upper check.
    int rareAbove = 10001;
    for (int zone = 3; zone >= 0; --zone) {
        hub->nowBeiqu = zone;
        const int rare = hub->GetNiqiu(34).threshold - hub->GetNiqiu(29).threshold;  // pictures 31..35
        EXPECT_GT(rare, 0) << "zone " << zone;
        EXPECT_LT(rare, rareAbove) << "zone " << zone << " shows rare loaches as often as the zone above";
        rareAbove = rare;
    }
}

TEST_F(PackageInGame, ChestLoachesFillCardsOfTheBook) {
    RewardInfo book(test::packagePath("RewardResInfo.xml"));
    int loaches = 0;
    for (const auto& [tag, item] : hub->boxData) {
        if (item.type != 4) continue;
        ++loaches;
        EXPECT_NE(book.GetImgNameByTag(item.index), nullptr) << "chest item " << tag << " adds a loach the book has no card for";
    }
    // Without a single loach item the loop above would have checked nothing.
    EXPECT_GT(loaches, 0);
}

TEST(PackageBook, EachLineCompletesWithItsFiveTagsAndHasAReward) {
    RewardInfo book(test::packagePath("RewardResInfo.xml"));
    book.InitResetData();
    ASSERT_EQ(book.GetRewardCount(), 7);
    for (int line = 0; line < 7; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        const REWARD_LINEDATA reward = book.GetLineData(line);
        EXPECT_EQ(reward.line, line);
        EXPECT_GE(reward.type, 1);
        EXPECT_LE(reward.type, 3);
        EXPECT_GT(reward.number, 0);
        for (int pos = 0; pos < 5; ++pos) {
            // Asked before each of the five cards is added, so a line that counts as complete
            // after four cards fails here.
            EXPECT_FALSE(book.GetIsFinish(line)) << "complete before position " << pos;
            const int tag = book.GetRecords().at(line).positionTags[pos];
            ASSERT_GT(tag, 0);
            ASSERT_NE(book.GetImgNameByTag(tag), nullptr);
            book.AddNiqiu(tag);
            EXPECT_EQ(book.GetNiqiuData(line, pos), tag);
        }
        EXPECT_TRUE(book.GetIsFinish(line));
    }
}

}  // namespace

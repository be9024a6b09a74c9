// The luck record: construction rule, new-player table updates, split missed count, save/load and check failures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/TempDir.h"
#include "support/TestHub.h"

namespace {

// Checks the luck record in memory and through its file. Each test starts with a reset hub and a
// data4 path in a temporary folder, so a file is there once the test saves one. RecordBlock and
// WriteRecordBlock unscramble and scramble the file's first PayData::kSize bytes, so a test can
// read a stored field, or change one byte, put the block back and see Load refuse the file.
class LuckRecord : public ::testing::Test {
public:
    void SetUp() override {
        test::resetHub();
        path = test::makeTempDir() + "data4";
        ASSERT_TRUE(PayInfo::SetFileNameFullPath(path.c_str()));
    }
    // The file's record block, unscrambled.
    std::string RecordBlock() {
        std::string file = test::readFile(path);
        file.resize(PayData::kSize);
        PublicTool::ShiftData(file.data(), PayData::kSize, true);
        return file;
    }
    void WriteRecordBlock(std::string block) {
        std::string file = test::readFile(path);
        PublicTool::ShiftData(block.data(), PayData::kSize, false);
        file.replace(0, PayData::kSize, block);
        test::writeFile(path, file);
    }
    std::string path;
};

TEST_F(LuckRecord, FreshRecordStageFollowsThePlayCount) {
    struct Case {
        int plays, stage;
    };
    for (Case c : {Case{6, 0}, Case{7, 4}, Case{0, 0}}) {
        // Must come before the PayInfo is built, as its constructor picks the stage: 6 plays still
        // give stage 0, 7 give stage 4.
        UserInfo::GetUserInfo()->SetPlayCount(c.plays);
        PayInfo luck;
        EXPECT_EQ(luck.GetNewPlayer(), c.stage) << c.plays << " plays";
        EXPECT_EQ(luck.GetUserId(), test::hub()->getUserId());
        for (int kind = 1; kind <= 6; ++kind) EXPECT_EQ(luck.GetNewPlayerRandWithIndex(kind).kind, kind);
    }
}

TEST_F(LuckRecord, CheckTextReadsTheTableUpToItsFirstZeroByte) {
    PayData data;
    data.SetUserId("abc");
    data.SetNowManHand(2);
    data.SetFailedCount(13);
    data.SetNewPlayer(3);
    // The digits come from the hand and the missed count, then the id. The table adds one byte,
    // because its first kind, 1, is stored low byte first as 01 00 00 00, and stage 3 ends the
    // text. The literal is split since \x013 would be read as one character.
    EXPECT_EQ(data.CheckText(), std::string("213abc\x01") + "3");
}

TEST_F(LuckRecord, NewPlayerTableUpdates) {
    PayInfo luck;
    // A true third argument works on the round's plan: these three calls give shownRound 3, and
    // the one true last argument gives caughtRound 1.
    luck.SetNewPlayerRand(3, true, true, false);
    luck.SetNewPlayerRand(3, true, true, false);
    luck.SetNewPlayerRand(3, true, true, true);
    NEWPLAYER_RAND_DATA e = luck.GetNewPlayerRandWithIndex(3);
    EXPECT_EQ(e.shownRound, 3);
    EXPECT_EQ(e.caughtRound, 1);
    luck.SetNewPlayerRand(3, false, true, false);  // clears the round's plan
    e = luck.GetNewPlayerRandWithIndex(3);
    EXPECT_EQ(e.shownRound, 0);
    EXPECT_EQ(e.caughtRound, 0);

    luck.SetNewPlayerRand(5, true, false, false);  // a judged catch
    luck.SetNewPlayerRand(5, false, false, true);  // a judged miss
    e = luck.GetNewPlayerRandWithIndex(5);
    // With a false third argument the lasting totals change instead. The second argument tells a
    // catch from a miss, so the miss's true last argument adds nothing to caught.
    EXPECT_EQ(e.shown, 2);
    EXPECT_EQ(e.caught, 1);
    EXPECT_EQ(e.shownRound, 0);

    std::string before = luck.GetPayData().CheckText();
    // The table holds kinds 1 to 6, so 7, -1 and 0 must change nothing.
    luck.SetNewPlayerRand(7, true, false, false);
    luck.SetNewPlayerRand(-1, true, true, true);
    luck.SetNewPlayerRand(0, true, false, false);
    EXPECT_EQ(luck.GetPayData().CheckText(), before);
    NEWPLAYER_RAND_DATA none = luck.GetNewPlayerRandWithIndex(7);
    for (int v : {none.kind, none.shown, none.caught, none.shownRound, none.caughtRound}) EXPECT_EQ(v, -1);
}

TEST_F(LuckRecord, SaveThenLoadKeepsTheRecordAndClearsTheRound) {
    PayInfo luck;
    EXPECT_FALSE(luck.Load());  // no file yet: the constructed defaults stay
    luck.SetFailedCount(101);
    luck.SetNowManHand(SHOUTYPE_NVREN);
    luck.SetNewPlayer(2);
    luck.SetNewPlayerRand(4, true, false, false);
    luck.SetNewPlayerRand(4, true, true, true);
    ASSERT_TRUE(luck.Save());
    EXPECT_EQ(test::readFile(path).size(), PayInfo::kFileSize);

    std::string block = RecordBlock();
    int32_t high, low;
    std::memcpy(&high, block.data() + 16, 4);
    std::memcpy(&low, block.data() + 20, 4);
    // The missed count is split by 4: 101 = 25 * 4 + 1.
    EXPECT_EQ(high, 25);
    EXPECT_EQ(low, 1);

    PayInfo fresh;
    ASSERT_TRUE(fresh.Load());
    EXPECT_TRUE(fresh.IsLoaded());
    EXPECT_EQ(fresh.GetFailedCount(), 101);
    EXPECT_EQ(fresh.GetNowManHand(), SHOUTYPE_NVREN);
    EXPECT_EQ(fresh.GetNewPlayer(), 2);
    NEWPLAYER_RAND_DATA e = fresh.GetNewPlayerRandWithIndex(4);
    EXPECT_EQ(e.shown, 1);
    EXPECT_EQ(e.caught, 1);
    // The plan call made before the save is gone after loading, while the judged catch stays.
    EXPECT_EQ(e.shownRound, 0);
    EXPECT_EQ(e.caughtRound, 0);
}

TEST_F(LuckRecord, FailedCheckLeavesTheAllZeroRecord) {
    struct Case {
        const char* what;
        std::function<void(LuckRecord&)> spoil;
    };
    const Case cases[] = {
        {"altered player id",
         [](LuckRecord& t) {
             std::string block = t.RecordBlock();
             block[108] ^= 1;
             t.WriteRecordBlock(block);
         }},
        {"altered stage",
         [](LuckRecord& t) {
             std::string block = t.RecordBlock();
             // Differs from the stage 4 saved below, so the block no longer passes its check.
             block[40] = 1;
             t.WriteRecordBlock(block);
         }},
        {"truncated", [](LuckRecord& t) { test::writeFile(t.path, test::readFile(t.path).substr(0, 300)); }},
        {"empty", [](LuckRecord& t) { test::writeFile(t.path, ""); }},
    };
    for (const Case& c : cases) {
        PayInfo luck;
        luck.SetNewPlayer(4);
        luck.SetFailedCount(9);
        ASSERT_TRUE(luck.Save());
        c.spoil(*this);

        PayInfo fresh;
        // Unlike a missing file, a file that fails its check wipes the constructed defaults: the
        // id becomes empty and the table loses its kinds.
        EXPECT_FALSE(fresh.Load()) << c.what;
        EXPECT_EQ(fresh.GetNewPlayer(), 0) << c.what;
        EXPECT_EQ(fresh.GetFailedCount(), 0) << c.what;
        EXPECT_EQ(fresh.GetUserId(), "") << c.what;
        EXPECT_EQ(fresh.GetNewPlayerRandWithIndex(1).kind, -1) << c.what;
        // No entry has kind 1 now, so there is nothing to update.
        fresh.SetNewPlayerRand(1, true, false, false);
        EXPECT_EQ(fresh.GetNewPlayerRandWithIndex(1).shown, -1) << c.what;

        // The zero record is written as a valid file, so the table stays empty in later runs.
        ASSERT_TRUE(fresh.Save());
        PayInfo later;
        EXPECT_TRUE(later.Load()) << c.what;
        EXPECT_EQ(later.GetNewPlayerRandWithIndex(1).kind, -1) << c.what;
    }
}

}  // namespace

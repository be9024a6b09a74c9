// The level table: threshold rule, "LevName.xml" reading, the level-up step, title picture and bar fraction.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Data/UserInfo.h"
#include "Data/UserLevData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

// A "LevName.xml" for every level from 1 to 99 except those listed; level n has picture n / 10 + 1.
std::string levNameXml(std::initializer_list<int> leaveOut = {}) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LvData>\n<Public>\n";
    for (int lv = 1; lv <= 99; ++lv) {
        // A level left out gets no element at all, which lets a test see the table's default entry
        // for it.
        if (std::find(leaveOut.begin(), leaveOut.end(), lv) != leaveOut.end()) continue;
        xml += "<L lv=\"" + std::to_string(lv) + "\" namelv=\"" + std::to_string(lv / 10 + 1) + "\">title " +
               std::to_string(lv) + "</L>\n";
    }
    // Levels 0 and 100 lie outside the table; picture 77 would stand out if one of them were taken
    // in.
    xml += "<L lv=\"0\" namelv=\"77\">ignored</L><L lv=\"100\" namelv=\"77\">ignored</L>\n";
    return xml + "</Public>\n</LvData>\n";
}

TEST(LevelThresholds, FollowTheRule) {
    // The array belongs to the caller, so it is held in a unique_ptr that frees it with delete[].
    std::unique_ptr<int[]> t(UserLevData::GetLvExpArry());
    struct Case {
        int index, value;
    };
    // Values of the rule itself, the 70s and 80s included.
    const Case cases[] = {{0, 0},       {1, 60},       {2, 130},      {5, 400},      {10, 1200},
                          {12, 1750},   {19, 5250},    {20, 6000},    {78, 220600},  {79, 227250},
                          {80, 234200}, {90, 320200},  {91, 331150},  {98, 435800}};
    for (const Case& c : cases) EXPECT_EQ(t[c.index], c.value) << "T[" << c.index << "]";
}

// Gives each test its own directory for the profile and the level table, and an audio engine that
// records calls instead of playing them. The engine is registered by address, so TearDown must
// unregister it before the member is destroyed.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        UserInfo::SetFileNameFullPath(dir.file("data1").c_str());
        eng::AudioEngine::setInstance(&audio);
    }
    void TearDown() override { eng::AudioEngine::setInstance(nullptr); }

    std::unique_ptr<UserInfo> storeWithXml(const std::string& xml) {
        // The table is written before the store is made, so the store finds it whenever it reads
        // it.
        test::writeFile(dir.file("LevName.xml"), xml);
        return std::make_unique<UserInfo>();
    }
    int effectsPlayed() const {
        int n = 0;
        for (const auto& c : audio.calls()) n += c.name == "playEffect" && c.file == "Zhuabu-win.wav";
        // Each match adds 1, since the comparison is a bool.
        return n;
    }

    test::TempDir dir;
    eng::NullAudioEngine audio;
};

TEST_F(LevelTest, OneLevelPerExperienceChangeWithTitleAndSound) {
    auto user = storeWithXml(levNameXml());
    user->SetExp(0);  // level 1 rises at 0
    EXPECT_EQ(user->GetLv(), 2);
    // The title is that of the level just left, so reaching level 2 gives "title 1".
    EXPECT_STREQ(user->GetNameLev(), "title 1");
    EXPECT_EQ(effectsPlayed(), 1);

    struct Case {
        int level, exp, after;
    };
    // Level n rises once the experience reaches T[n - 1]: level 2 needs T[1] = 60, so 59 isn't
    // enough. Level 99 is the top, and level 0, which a zeroed profile has, doesn't rise whatever
    // the experience.
    const Case cases[] = {{2, 59, 2}, {2, 60, 3}, {3, 130, 4}, {98, 435800, 99}, {99, 99999999, 99}, {0, 5000, 0}};
    for (const Case& c : cases) {
        // SetLv only stores the level; the level-up step belongs to SetExp, so the order of these
        // calls matters.
        user->SetLv(c.level);
        user->SetExp(c.exp);
        EXPECT_EQ(user->GetLv(), c.after) << "level " << c.level << " experience " << c.exp;
    }

    user->SetLv(5);
    int rises = 0;
    // 5000 is enough for every step from 5 to 20, but each call takes only one. After 15 calls the
    // level is 20, and the last five change nothing.
    for (int i = 0; i < 20; ++i) {
        int before = user->GetLv();
        user->SetExp(5000);
        EXPECT_LE(user->GetLv() - before, 1) << "at most one level per change";
        rises += user->GetLv() - before;
    }
    EXPECT_EQ(user->GetLv(), 20) << "T[19] = 5250 holds level 20";
    EXPECT_EQ(rises, 15);
}

TEST_F(LevelTest, NewTitleFlagOnlyWhenThePictureChanges) {
    auto user = storeWithXml(levNameXml());
    struct Case {
        int level;  // before the rise
        bool newTitle;
    };
    // Pictures are level / 10 + 1: rising into level 10 changes it, into 11 does not, into 99 has no entry.
    for (Case c : {Case{9, true}, Case{10, false}, Case{98, false}}) {
        user->SetLv(c.level);
        // Clears a flag that an earlier rise may have left set.
        user->GetAndSetIsNewlvShow();
        // More experience than any level needs, so exactly one rise follows.
        user->SetExp(99999999);
        ASSERT_EQ(user->GetLv(), c.level + 1);
        EXPECT_EQ(user->GetAndSetIsNewlvShow(), c.newTitle) << "rise from " << c.level;
        EXPECT_FALSE(user->GetAndSetIsNewlvShow()) << "cleared by the read";
    }
}

TEST_F(LevelTest, TitlePictureAndBarFraction) {
    auto user = storeWithXml(levNameXml());
    struct Case {
        int level, exp, picture;
        float fraction;
    };
    // The bar shows the way from T[n - 2] to T[n - 1]: level 3 with 95 is (95 - 60) / (130 - 60) =
    // 0.5. It stops at 1.0, as for level 2 with 90 of 60. Level 1 shows 0.1, and so do levels 0
    // and 99, which have no entry and give picture 0.
    const Case cases[] = {
        {1, 0, 1, 0.1f},  {2, 30, 1, 0.5f},       {3, 95, 1, 0.5f},   {2, 90, 1, 1.0f},
        {12, 1325, 2, 0.5f}, {99, 500000, 0, 0.1f}, {0, 0, 0, 0.1f},
    };
    for (const Case& c : cases) {
        user->SetLv(99);  // no level-up step while the experience is set
        user->SetExp(c.exp);
        user->SetLv(c.level);
        EXPECT_EQ(user->GetLevNameImgIndex(), c.picture) << "level " << c.level;
        EXPECT_FLOAT_EQ(user->GetLevExpFromIndex(), c.fraction) << "level " << c.level;
    }
}

TEST_F(LevelTest, MissingLevelsAndMissingFilesKeepDefaults) {
    // The lambda runs before the constructor, so the file exists by the time the table reads it.
    UserLevData partial([&] {
        test::writeFile(dir.file("partial.xml"), levNameXml({7}));
        return dir.file("partial.xml");
    }());
    ASSERT_TRUE(partial.GetLevDataForIndex(7).has_value());
    // A level missing from the XML still has an entry, with experience 0 and picture 5; its
    // neighbour 8 is read normally.
    EXPECT_EQ(partial.GetLevDataForIndex(7)->exp, 0);
    EXPECT_EQ(partial.GetLevDataForIndex(7)->namelv, 5);
    EXPECT_EQ(partial.GetLevDataForIndex(8)->exp, 660);
    EXPECT_STREQ(partial.GetLevDataForIndex(8)->name, "title 8");
    EXPECT_FALSE(partial.GetLevDataForIndex(0).has_value());
    // The XML does name level 99, but the table has no entry for it, as there is no level to rise
    // to.
    EXPECT_FALSE(partial.GetLevDataForIndex(99).has_value());

    UserData player;
    player.SetLv(7);
    player.SetExp(1);
    EXPECT_TRUE(partial.LvUP(player)) << "a level the table leaves out rises at the next change";
    EXPECT_EQ(player.GetLv(), 8);

    // No content, elements left open, and a wrong root element: each leaves the default entries in
    // place, so a damaged table never fails the lookup.
    for (const char* broken : {"", "<LvData><Public>", "<Other><Public><L lv=\"3\" namelv=\"9\">x</L></Public></Other>"}) {
        test::writeFile(dir.file("broken.xml"), broken);
        UserLevData table(dir.file("broken.xml"));
        EXPECT_EQ(table.GetLevDataForIndex(3)->exp, 0) << broken;
        EXPECT_EQ(table.GetLevDataForIndex(3)->namelv, 5) << broken;
    }
    // A file that isn't there counts the same as a broken one.
    UserLevData none(dir.file("absent.xml"));
    EXPECT_EQ(none.GetLevDataForIndex(50)->exp, 0);
}

}  // namespace

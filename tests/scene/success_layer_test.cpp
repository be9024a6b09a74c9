// The win screen over a stand-in machine: its pay into the stores and their files, its pictures and
// cards, and what follows it after five seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Rules/OddsCodec.h"
#include "Scene/Layout/Geometry.h"
#include "Scene/DaDiShuLayer.h"
#include "Scene/SuccessLayer.h"
#include "engine/base/Log.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/text/LabelTTF.h"
#include "support/MachineTest.h"
#include "support/TempDir.h"

namespace {

// The arguments of one win, passed on to SuccessLayer::scene. The arrays are indexed by hole from
// 0, and only the first holeCount entries count; the rest may hold anything.
struct Play {
    int holeCount;
    int pictures[5];
    // 1 where the loach was caught, 0 where it was not.
    int caught[5];
    // Kinds count from 1: the gold of kind k stands at niqiuGold[k - 1].
    int kinds[5];
    int coinValue;
    // Counts from 1, unlike the array indices: 2 means the hole at index 1, and 0 means that there
    // is no box.
    int boxHole;
    bool boss;
};

// Default tables: kind 1 pays 1, kind 2 pays 2, kind 5 pays 20.
const Play kTwoAndFive = {2, {3, 12, 7, -1, -1}, {1, 1, 0, 0, 0}, {2, 5, 1, 0, 0}, 10, 0, false};

// File names are appended directly, so the writable path has to end in a separator.
std::string Dir() { return eng::FileUtils::getInstance()->getWritablePath(); }

// Opening the screen through Win already books the pay, so tests can read the stores straight
// afterwards; the later frames matter only for the cards and the exit.
class WinScreen : public test::MachineTest {
protected:
    // The machine's sheets, which the win screen draws from, are loaded as the machine would.
    static void SetUpTestSuite() {
        PublicTool* hub = MachineTest::hub();
        for (const char* sheet : {"NiqiuMove_Resource", "NiqiuMove_Resource2", "NiqiuMove_Resource3",
                                  "NiqiuMove_Resource4", "NiqiuMove_Resource5", "NiqiuMove_Resource6",
                                  "NiqiuMove_ResourceXiyou", "Boss_Resource", "Reward_Resource"})
            hub->LoadResourceToBatchNode(sheet);
    }

    void SetUp() override {
        MachineTest::SetUp();
        startScene(320, 480);
        machine = scene;
        PublicTool* hub = PublicTool::sharedPublicTool();
        // The hub outlives the single test, so its tables are filled anew from the built-in odds.
        // They go in as a server's answer would, with the tokens joined by a bar: a, b and c
        // become "a|b|c".
        std::vector<std::string> tokens = rules::AnswerTokens(rules::OddsTables::BuiltIn());
        std::string answer;
        for (const std::string& t : tokens) answer += (answer.empty() ? "" : "|") + t;
        hub->ImportData(answer);
        // Set to zero so that the total expected after a win is that win alone and not the sum
        // over earlier tests.
        hub->ChangeAndSaveTongji([](TONGJI_DATA&, TONGJI_SAVED_COUNT& saved) { saved.winGold = 0; });
        UserInfo* user = UserInfo::GetUserInfo();
        // Known starting values: 100 money and no experience make the sums easy to follow, while 5
        // plays and a whack counter of 0 keep the bonus game from starting.
        user->SetMoney(100);
        user->SetExp(0);
        user->SetLv(0);
        user->SetPlayCount(5);
        user->SetDadishuCount(0);
        user->SetGotMoneyCount(0);
        user->SetGotNiqiuCount(0);
        // The file must match the memory before the win, or a stored value could be left over from
        // another test.
        user->Save();
        // Without this, a collection written by an earlier test could satisfy a check here.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(Dir() + "data2");
    }

    // Pushes the win screen over the machine and enters it.
    SuccessLayer* Win(const Play& p) {
        eng::Scene* win =
            SuccessLayer::scene(p.holeCount, p.pictures, p.caught, p.kinds, p.coinValue, p.boxHole, p.boss);
        EXPECT_NE(win, nullptr);
        if (win == nullptr) return nullptr;
        director()->pushScene(win);
        // A frame of no length enters the scene without moving its clock, so the times in the
        // tests count from 0.
        frame(0);
        return dynamic_cast<SuccessLayer*>(ScreenOf(win));
    }
    static bool OnMachine() { return director()->getRunningScene() == machine && director()->getSceneCount() == 1; }

    // Reads the saved total from the raw bytes: the file holds a TONGJI_DATA block followed by the
    // saved counts. A file too short for the field gives -1, which no test expects. A change to
    // either struct moves the offset along with it.
    static int StoredWinGold() {
        std::string file = test::readFile(Dir() + "Tongji");
        int32_t value = -1;
        const size_t at = sizeof(TONGJI_DATA) + offsetof(TONGJI_SAVED_COUNT, winGold);
        // Copied bytewise, because the offset into a string's buffer need not be aligned for an
        // int32_t.
        if (file.size() >= at + sizeof value) std::memcpy(&value, file.data() + at, sizeof value);
        return value;
    }
    // The layer's sprite showing the frame, or null.
    static eng::Sprite* Showing(SuccessLayer* layer, const char* frame) {
        eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
        for (eng::Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            // A frame that is not loaded gives null as well, so a check for null means something
            // only if the sheet is there.
            if (sprite && f && sprite->isFrameDisplayed(f)) return sprite;
        }
        return nullptr;
    }
    // The first label among the direct children is taken for the gold, so a label added before it
    // would break the callers.
    static eng::LabelTTF* GoldLabel(SuccessLayer* layer) {
        for (eng::Node* child : layer->getChildren())
            if (auto* label = dynamic_cast<eng::LabelTTF*>(child)) return label;
        return nullptr;
    }

    static inline eng::Scene* machine = nullptr;
};

TEST_F(WinScreen, PaysGoldTimesCoinValueAndTheKindsGoldAsExperienceIntoEveryStore) {
    SuccessLayer* win = Win(kTwoAndFive);
    ASSERT_NE(win, nullptr);
    // Kinds 2 and 5 pay 2 + 20 = 22 gold, times a coin value of 10.
    EXPECT_EQ(win->GetGold(), 220);
    ASSERT_NE(GoldLabel(win), nullptr);
    EXPECT_EQ(GoldLabel(win)->getString(), "+220");

    UserInfo* user = UserInfo::GetUserInfo();
    // The starting 100 plus 220. Experience takes the 22 without the coin value.
    EXPECT_EQ(user->GetMoney(), 320);
    EXPECT_EQ(user->GetExp(), 22);
    // Read back by a fresh object from the file, so a win booked only in memory would fail here.
    const UserData stored = StoredProfile();
    EXPECT_EQ(stored.GetMoney(), 320);
    EXPECT_EQ(stored.GetExp(), 22);
    EXPECT_EQ(stored.GetGotMoneyCount(), 220);
    // Counts loaches, not gold: two were caught.
    EXPECT_EQ(stored.GetGotNiqiuCount(), 2);
    EXPECT_EQ(PublicTool::sharedPublicTool()->savedCount.winGold, 220);
    EXPECT_EQ(StoredWinGold(), 220);
    // Both caught pictures are in the saved book; hole 2's loach was not caught.
    EXPECT_TRUE(StoredInCollection(3));
    EXPECT_TRUE(StoredInCollection(12));
    EXPECT_FALSE(StoredInCollection(7));
    EXPECT_EQ(win->GetCaughtCount(), 2);
    EXPECT_FALSE(win->HasChest());
}

TEST_F(WinScreen, ShowsTheLoachesVictoryGoldAndTrophyThenSendsTheCards) {
    SuccessLayer* win = Win(kTwoAndFive);
    ASSERT_NE(win, nullptr);
    for (int i = 0; i < 2; ++i) {
        std::string frame = "zhua_" + std::to_string(kTwoAndFive.pictures[i]) + "_1.png";
        eng::Sprite* loach = Showing(win, frame.c_str());
        ASSERT_NE(loach, nullptr) << frame;
        // Each hole shifts its loach by 5 points, so the two stand at x 100 and 105.
        EXPECT_EQ(loach->getPosition(), (eng::Vec2{100.f + 5 * i, 100}));
        EXPECT_EQ(loach->getAnchorPoint(), (eng::Vec2{0, 0}));
        EXPECT_EQ(loach->getZOrder(), 1);
    }
    EXPECT_EQ(Showing(win, "zhua_7_1.png"), nullptr);

    eng::Sprite* victory = Showing(win, "changjing_shenglihuamian_3.png");
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(victory->getPosition(), (eng::Vec2{0, 0}));
    EXPECT_EQ(victory->getZOrder(), 2);
    EXPECT_EQ(victory->getTexture()->getSampling(), eng::Sampling::Nearest);
    eng::Sprite* top = Showing(win, "changjing_shenglihuamian_0.png");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getPosition(), (eng::Vec2{0, 480}));
    EXPECT_EQ(top->getAnchorPoint(), (eng::Vec2{0, 1}));
    EXPECT_EQ(top->getZOrder(), 0);

    eng::LabelTTF* gold = GoldLabel(win);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->getFontName(), "Berlin Sans FB Demi");
    EXPECT_FLOAT_EQ(gold->getFontSize(), 40);
    EXPECT_EQ(gold->getColor(), (eng::Color3B{97, 27, 45}));
    // Placed relative to the victory picture, not to the screen: a picture 400 points high puts
    // the label at y 285.
    EXPECT_EQ(gold->getPosition(), (eng::Vec2{160, victory->getContentSize().height - 115}));
    EXPECT_EQ(gold->getZOrder(), 10);

    eng::Sprite* trophy = Showing(win, "changjing_jiangbei_0.png");
    ASSERT_NE(trophy, nullptr);
    EXPECT_EQ(trophy->getPosition(), (eng::Vec2{10, 480 - trophy->getContentSize().height}));

    // The cards leave at 1 s, from left of the middle, and vanish at the trophy one after another.
    frames(3, 0.25f);
    EXPECT_TRUE(win->GetCards().empty());
    // The fourth quarter second reaches 1 s. A quarter is exact in binary, so the sum has no
    // rounding that could delay the cards by a frame.
    frame(0.25f);
    ASSERT_EQ(win->GetCards().size(), 2u);
    for (const auto& card : win->GetCards()) {
        EXPECT_EQ(card->getParent(), win);
        EXPECT_EQ(card->getZOrder(), 2);
    }
    // Borrowed pointers, still read after the flights have ended, so the layer has to keep its
    // cards after they have vanished.
    eng::Sprite* first = win->GetCards()[0].get();
    eng::Sprite* second = win->GetCards()[1].get();
    // The picture number is padded to two digits: 3 gives 03, 12 stays 12.
    EXPECT_TRUE(first->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->findSpriteFrame("ui_souji03.png")));
    EXPECT_TRUE(second->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->findSpriteFrame("ui_souji12.png")));
    EXPECT_EQ(first->getPosition(), (eng::Vec2{140, 200}));
    frames(3, 0.1f);  // 0.3 s: the first (0.3 s flight) is there, the second (0.4 s) not yet
    EXPECT_EQ(first->getPosition(), (eng::Vec2{30, 420}));
    // The card vanishes by being flattened: its height scale drops to 0 and its width stays. The
    // second card, still in flight, keeps its full height.
    EXPECT_FLOAT_EQ(first->getScaleY(), 0);
    EXPECT_FLOAT_EQ(first->getScaleX(), 1);
    EXPECT_NE(second->getPosition(), (eng::Vec2{30, 420}));
    EXPECT_FLOAT_EQ(second->getScaleY(), 1);
    // 0.5 s in all, a full frame beyond the second card's 0.4 s, so rounding in the sum of tenths
    // does not matter.
    frames(2, 0.1f);
    EXPECT_EQ(second->getPosition(), (eng::Vec2{30, 420}));
    EXPECT_FLOAT_EQ(second->getScaleY(), 0);
}

TEST_F(WinScreen, BossPaysKindSixTimesCoinValueCollectsItsPictureAndSendsNoCard) {
    PublicTool* hub = PublicTool::sharedPublicTool();
    // Taken from the hub, so the test follows the table instead of repeating its number.
    const int bossGold = hub->GetNiqiuGold(6);
    // With a price of 0 the sums below would hold even if the boss paid nothing.
    ASSERT_GT(bossGold, 0);
    // Its hole is the third; the kinds passed do not matter, the boss pays as kind 6.
    const Play boss = {3, {-1, -1, 51, -1, -1}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, 5, 0, true};
    SuccessLayer* win = Win(boss);
    ASSERT_NE(win, nullptr);
    // The kind passed in is 1, which would pay only 1 * 5 = 5, so this also shows that kind 6 is
    // used.
    EXPECT_EQ(win->GetGold(), bossGold * 5);
    EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), 100 + bossGold * 5);
    EXPECT_EQ(UserInfo::GetUserInfo()->GetExp(), bossGold);
    eng::Sprite* loach = Showing(win, "zhua_51_1.png");
    ASSERT_NE(loach, nullptr);
    // The shift follows the hole, not the number of loaches shown: index 2 gives 100 + 2 * 5.
    EXPECT_EQ(loach->getPosition(), (eng::Vec2{110, 100}));
    // The boss has no place in the book, yet it went in: the collection file was written.
    EXPECT_TRUE(std::filesystem::exists(Dir() + "data2"));
    // 2 s, well past the 1 s at which cards would have left.
    frames(4, 0.5f);
    EXPECT_TRUE(win->GetCards().empty());
}

TEST_F(WinScreen, OnlyPaidHolesAreShownAndPaid) {
    // A lucky play with four coins may mark hole 4, which was never paid.
    const Play lucky = {4, {1, 2, 4, 5, 6}, {1, 0, 1, 0, 1}, {1, 2, 1, 2, 1}, 1, 0, false};
    SuccessLayer* win = Win(lucky);
    ASSERT_NE(win, nullptr);
    // Indices 0, 2 and 4 are marked, but only the first four holes are paid, so two remain. Both
    // are kind 1 at a coin value of 1, which makes 2 gold.
    EXPECT_EQ(win->GetCaughtCount(), 2);
    EXPECT_EQ(win->GetGold(), 2);
    EXPECT_EQ(Showing(win, "zhua_6_1.png"), nullptr);
    EXPECT_FALSE(StoredInCollection(6));
    EXPECT_EQ(StoredProfile().GetGotNiqiuCount(), 2);
}

TEST_F(WinScreen, ChestFollowsWhenTheBoxHoleIsCaught) {
    struct Case {
        int boxHole;
        int caught[5];
        bool chest;
    };
    const Case cases[] = {
        {2, {1, 1, 0, 0, 0}, true},   // caught with another loach
        {1, {1, 0, 0, 0, 0}, true},
        {2, {1, 0, 1, 0, 0}, false},  // the box hole's loach got away
        {0, {1, 1, 1, 0, 0}, false},  // no box
        {4, {1, 1, 1, 1, 0}, false},  // beyond the paid holes
    };
    for (const Case& c : cases) {
        // GoogleTest has already called SetUp once, so the first case sets up twice. Running it
        // per case gives each win the same stores and a stack with only the machine on it.
        SetUp();
        Play p = {3, {1, 2, 3, 4, 5}, {}, {1, 1, 1, 1, 1}, 1, c.boxHole, false};
        // Arrays cannot be assigned, so the case's flags are copied over the zeros of the
        // initializer.
        std::memcpy(p.caught, c.caught, sizeof p.caught);
        SuccessLayer* win = Win(p);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->HasChest(), c.chest) << "box hole " << c.boxHole;
        EXPECT_NE(win->StateJson().find(c.chest ? "\"chest\":true" : "\"chest\":false"), std::string::npos);
        // Also reports the errors logged during this case. If an ASSERT leaves the loop early, the
        // framework's own TearDown does the cleaning.
        TearDown();
    }
}

TEST_F(WinScreen, ClosesAtFiveSecondsIntoItsExit) {
    enum class Next { Machine, Chest, Whack };
    struct Case {
        const char* what;
        // The whack counter and the play count as they stand before the win; the line below holds
        // what they must be after the exit.
        int boxHole, whack, plays;
        int whackAfter, playsAfter;
        Next next;
    };
    // The whack game needs a counter above 9 and a play count above 20, and sets the counter back
    // to 0. Play 13 starts it regardless of the counter and moves the count on to 14. A chest
    // comes before either rule and leaves both numbers alone, though its case has 13 plays.
    const Case cases[] = {
        {"back to the machine", 0, 3, 5, 3, 5, Next::Machine},
        {"whack game", 0, 10, 21, 0, 21, Next::Whack},
        {"whack counter not above 9", 0, 9, 30, 9, 30, Next::Machine},
        {"play count not above 20", 0, 10, 20, 10, 20, Next::Machine},
        {"the thirteenth play", 0, 3, 13, 3, 14, Next::Whack},
        {"the chest comes first", 1, 10, 13, 10, 13, Next::Chest},
    };
    for (const Case& c : cases) {
        SetUp();
        UserInfo* user = UserInfo::GetUserInfo();
        // Has to follow SetUp, which writes its own counts, and precede Win.
        user->SetDadishuCount(c.whack);
        user->SetPlayCount(c.plays);
        user->Save();
        Play p = kTwoAndFive;
        // Hole 1 is caught in this play, so a box there leads to the chest.
        p.boxHole = c.boxHole;
        SuccessLayer* win = Win(p);
        ASSERT_NE(win, nullptr) << c.what;
        EXPECT_STREQ(RunningScreen()->ScreenName(), "win");
        frames(9, 0.5f);
        EXPECT_FALSE(OnMachine()) << c.what << ": still showing at 4.5 s";
        // The counters change only when the screen closes, not when it opens.
        EXPECT_EQ(user->GetDadishuCount(), c.whack) << c.what;
        frame(0.5f);
        frame(0);  // the next scene takes over
        // The bonus game stands in the win screen's place, over the machine.
        ASSERT_EQ(director()->getSceneCount(), c.next == Next::Machine ? 1u : 2u) << c.what << ": closed at 5 s";
        eng::Scene* running = director()->getRunningScene();
        switch (c.next) {
            case Next::Machine:
                EXPECT_TRUE(OnMachine()) << c.what;
                break;
            case Next::Chest:
                ASSERT_NE(ScreenOf(running), nullptr) << c.what;
                EXPECT_STREQ(ScreenOf(running)->ScreenName(), "chest") << c.what;
                break;
            case Next::Whack:
                // Guards the call to front below, which is undefined on an empty list. The whack
                // game is recognised by the type of the scene's first child.
                ASSERT_FALSE(running->getChildren().empty()) << c.what;
                EXPECT_NE(dynamic_cast<DaDiShuLayer*>(running->getChildren().front()), nullptr) << c.what;
                break;
        }
        EXPECT_EQ(user->GetDadishuCount(), c.whackAfter) << c.what;
        EXPECT_EQ(user->GetPlayCount(), c.playsAfter) << c.what;
        // The new counts must be saved at the exit, not just held in memory.
        const UserData stored = StoredProfile();
        EXPECT_EQ(stored.GetDadishuCount(), c.whackAfter) << c.what;
        EXPECT_EQ(stored.GetPlayCount(), c.playsAfter) << c.what;
        TearDown();
    }
}

TEST_F(WinScreen, ALoachThatPaysNoGoldStillLandsInTheSavedCollection) {
    // Index 0 is kind 1. The change is made in the shared hub after SetUp has filled its tables,
    // and before Win reads them.
    PublicTool::sharedPublicTool()->niqiuGold[0] = 0;  // a remote table may make kind 1 worthless
    const Play worthless = {1, {9, -1, -1, -1, -1}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, 10, 0, false};
    SuccessLayer* win = Win(worthless);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->GetGold(), 0);
    EXPECT_EQ(GoldLabel(win)->getString(), "+0");
    // Saving the picture must not depend on the pay being above zero.
    EXPECT_TRUE(StoredInCollection(9));
    // The starting 100, as 0 gold times 10 adds nothing.
    EXPECT_EQ(StoredProfile().GetMoney(), 100);
}

}  // namespace

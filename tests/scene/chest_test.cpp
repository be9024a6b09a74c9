// The treasure chest over a stand-in machine: its pictures and animations, the prize credited by type
// into the stored records once, the new-player prize, and the exits five seconds on.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "Data/PayInfo.h"
#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Scene/BaoxiangLayer.h"
#include "Scene/DaDiShuLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "support/MachineTest.h"

namespace {

// Items of the test's own, with the package's pictures of their types.
constexpr int kGold200 = 9001, kTickets3 = 9002, kGloves2 = 9003, kLoach31 = 9004, kOddType = 9005,
              kNoPicture = 9006;

std::string Dir() { return eng::FileUtils::getInstance()->getWritablePath(); }

// Fixture for a chest pushed over a plain scene. It lends the shared PublicTool its own items and
// odds, and the checks read both the live screen and records loaded afresh from storage. A test
// sets its odds and draw before Open, because building the chest scene already draws and credits
// the prize.
class Chest : public test::MachineTest {
protected:
    // The machine's sheets, which the prizes' pictures come from, are loaded as the machine would.
    static void SetUpTestSuite() {
        PublicTool* hub = MachineTest::hub();
        for (const char* sheet : {"NiqiuMove_Resource", "Reward_Resource", "Grab_Resource", "Succeed_Resource"})
            hub->LoadResourceToBatchNode(sheet);
    }

    void SetUp() override {
        MachineTest::SetUp();
        startScene(320, 480);
        machine = scene;
        setPlayer({});
        PublicTool* hub = PublicTool::sharedPublicTool();
        // These copies are taken before the test's items go in. They serve TearDown, and pictureOf
        // searches them too.
        savedItems = hub->boxData;
        savedOdds = hub->boxGailv;
        // Takes the first item in tag order that has the type and a picture name. If there is
        // none, the test is marked failed but SetUp runs on with an empty name.
        auto pictureOf = [&](int type) {
            for (const auto& [tag, item] : savedItems)
                if (item.type == type && !item.imgname.empty()) return item.imgname;
            ADD_FAILURE() << "the package has no item of type " << type;
            return std::string();
        };
        // The fields are the item's tag, the collection tag it grants, its type, its number and
        // its picture. Only the loach has a collection tag, 31; the others hold 0.
        hub->boxData[kGold200] = {kGold200, 0, 1, 200, pictureOf(1)};
        hub->boxData[kTickets3] = {kTickets3, 0, 2, 3, pictureOf(2)};
        hub->boxData[kGloves2] = {kGloves2, 0, 3, 2, pictureOf(3)};
        hub->boxData[kLoach31] = {kLoach31, 31, 4, 1, pictureOf(4)};
        // Type 7 is expected to change no record, though the prize is still drawn and pictured.
        hub->boxData[kOddType] = {kOddType, 0, 7, 50, pictureOf(1)};
        hub->boxData[kNoPicture] = {kNoPicture, 0, 1, 200, ""};
        UserInfo* user = UserInfo::GetUserInfo();
        // Starting from 1 rather than 0 shows that a prize is added to the balance and does not
        // replace it: 3 tickets must give 4, and 2 gloves must give 3.
        user->SetJiangjuan(1);
        user->SetShoutao(1);
        user->Save();
        // The collection file goes before the Load, so a loach stored by an earlier case is not
        // read back.
        std::filesystem::remove(Dir() + "data2");
        RewardInfo::GetRewardInfo()->Load();
    }
    // Puts back the copies the latest SetUp took. They are assigned, not moved, so the table tests
    // can call this per case and the framework can call it once more at the end.
    void TearDown() override {
        PublicTool* hub = PublicTool::sharedPublicTool();
        hub->boxData = savedItems;
        hub->boxGailv = savedOdds;
        MachineTest::TearDown();
    }

    // The current zone's odds, entries from key 1.
    static void Odds(std::initializer_list<BOX_DATA_GAILV> entries) {
        // Zone 0 is emptied first, so the given entries are the whole table. Their shares add up
        // in key order: 50000, 30000 and 10000 end at 50000, 80000 and 90000, so a roll of 90000
        // picks entry 3.
        std::map<int32_t, BOX_DATA_GAILV>& zone = PublicTool::sharedPublicTool()->boxGailv[0];
        zone.clear();
        int key = 1;
        for (const BOX_DATA_GAILV& e : entries) zone[key++] = e;
    }
    // Every draw gives the value.
    static void Draws(uint32_t value) {
        // The value is captured by copy because the source is called after this function has
        // returned.
        PublicTool::setRandomSource([value] { return value; });
    }

    // Pushes the chest over the machine and enters it.
    BaoxiangLayer* Open() {
        eng::Scene* chest = BaoxiangLayer::scene();
        EXPECT_NE(chest, nullptr);
        if (chest == nullptr) return nullptr;
        // The pushed scene becomes the running one on the next frame. A frame of zero seconds
        // makes the switch and leaves the chest's five seconds untouched.
        director()->pushScene(chest);
        frame(0);
        return dynamic_cast<BaoxiangLayer*>(ScreenOf(chest));
    }

    // The chest picture is recognised by its z-order of 2 among the layer's children, so a change
    // of that order in the layer must be matched here.
    static eng::Sprite* ChestSprite(BaoxiangLayer* layer) {
        for (eng::Node* child : layer->getChildren())
            if (child->getZOrder() == 2) return dynamic_cast<eng::Sprite*>(child);
        return nullptr;
    }
    // The glow is a child of the chest picture, at z-order 100. Null also stands for a chest that
    // won nothing, which one test relies on.
    static eng::Sprite* Glow(BaoxiangLayer* layer) {
        eng::Sprite* chest = ChestSprite(layer);
        if (chest == nullptr) return nullptr;
        for (eng::Node* child : chest->getChildren())
            if (child->getZOrder() == 100) return dynamic_cast<eng::Sprite*>(child);
        return nullptr;
    }
    // Both the frame and the z-order must match. A frame name missing from the cache gives null,
    // just as an absent sprite does.
    static eng::Sprite* Showing(eng::Node* parent, const std::string& frame, int z) {
        eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
        for (eng::Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && f && sprite->getZOrder() == z && sprite->isFrameDisplayed(f)) return sprite;
        }
        return nullptr;
    }
    // Loads a new PayInfo instead of asking the shared one, so it sees what has been saved. The -1
    // for a failed load cannot be mistaken for stage 1 or 2.
    static int StoredStage() {
        PayInfo fresh;
        return fresh.Load() ? fresh.GetNewPlayer() : -1;
    }
    // The scene count matters as well: it shows that the chest was popped and nothing else was
    // left on the stack.
    static bool OnMachine() { return director()->getRunningScene() == machine && director()->getSceneCount() == 1; }

    std::map<int32_t, BOX_DATA_XML> savedItems;
    // Keyed by zone, then by entry number within the zone.
    std::map<int32_t, std::map<int32_t, BOX_DATA_GAILV>> savedOdds;
    static inline eng::Scene* machine = nullptr;
};

TEST_F(Chest, OpensWithTheShadeTheSoundTheLidTheLightAndTheStars) {
    Odds({{kGold200, 100000}});
    BaoxiangLayer* chest = Open();
    ASSERT_NE(chest, nullptr);
    EXPECT_STREQ(RunningScreen()->ScreenName(), "chest");
    EXPECT_EQ(played("GotBox.wav"), 1);

    eng::LayerColor* shade = nullptr;
    // The assignment inside the condition is intended: the loop stops at the first child that is a
    // LayerColor, and shade stays null if there is none.
    for (eng::Node* child : chest->getChildren())
        if ((shade = dynamic_cast<eng::LayerColor*>(child))) break;
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getOpacity(), 0);
    const eng::Vec2 middle{160, 240}, centre{0.5f, 0.5f};
    eng::Sprite* background = Showing(chest, "ui_baoxiang_background.png", 0);
    eng::Sprite* light = Showing(chest, "beijingguang.png", 0);
    eng::Sprite* title = Showing(chest, "biaoti.png", 0);
    eng::Sprite* box = ChestSprite(chest);
    for (eng::Sprite* s : {background, light, title, box}) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getAnchorPoint(), centre);
    }
    EXPECT_EQ(background->getPosition(), middle);
    EXPECT_EQ(light->getPosition(), middle);
    EXPECT_EQ(title->getPosition(), (eng::Vec2{160, 390}));
    EXPECT_EQ(box->getPosition(), middle);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    EXPECT_TRUE(box->isFrameDisplayed(cache->findSpriteFrame("xiangzi01.png")));

    frames(2, 0.1f);
    EXPECT_EQ(shade->getOpacity(), 148);
    frames(5, 0.1f);  // 0.7 s: the lid is open and stays so
    EXPECT_TRUE(box->isFrameDisplayed(cache->findSpriteFrame("xiangzi03.png")));
    // At 0.7 s no star exists yet; they must be there at 1 s, still fully transparent.
    EXPECT_EQ(Showing(chest, "baoxiangxing.png", 99), nullptr);
    frames(3, 0.1f);  // 1 s
    const eng::Vec2 at[] = {{110, 290}, {210, 190}, {160, 260}};
    for (const eng::Vec2& p : at) {
        eng::Sprite* star = nullptr;
        for (eng::Node* child : chest->getChildren())
            if (child->getZOrder() == 99 && child->getPosition() == p) star = dynamic_cast<eng::Sprite*>(child);
        ASSERT_NE(star, nullptr) << p.x << "," << p.y;
        EXPECT_FLOAT_EQ(star->getScale(), 3);
        EXPECT_EQ(star->getOpacity(), 0);
    }
    frames(10, 0.1f);  // 2 s: the first star has faded in and is fading out, the third waits
    // Twenty frames of 0.1 s have passed, so the light stands at a fifth of 1080, which is 216
    // degrees.
    EXPECT_FLOAT_EQ(light->getRotation(), 1080 * 0.2f);
    EXPECT_EQ(played("GotBox.wav"), 1);
}

TEST_F(Chest, CreditsThePrizeByItsTypeIntoTheStoredRecordsAndShowsItInTheGlow) {
    struct Case {
        const char* what;
        int tag;
        int gold, tickets, gloves;  // stored after the chest
        int collected;              // a tag the stored collection then holds, 0 for none
        bool picture;
    };
    // The player starts with 300 gold, 1 ticket and 1 glove. Gold gives 300 + 200 = 500, and the
    // item without a picture pays the same, so a missing picture must not stop the credit.
    const Case cases[] = {
        {"gold", kGold200, 500, 1, 1, 0, true},
        {"tickets", kTickets3, 300, 4, 1, 0, true},
        {"gloves", kGloves2, 300, 1, 3, 0, true},
        {"a loach for the book", kLoach31, 300, 1, 1, 31, true},
        {"a type of no credit", kOddType, 300, 1, 1, 0, true},
        {"no picture", kNoPicture, 500, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh player and fresh records; otherwise the amounts would pile up
        // from one case to the next.
        SetUp();
        Odds({{c.tag, 100000}});
        Draws(0);
        BaoxiangLayer* chest = Open();
        ASSERT_NE(chest, nullptr) << c.what;
        EXPECT_EQ(chest->GetPrize().tag, c.tag) << c.what;
        const UserData stored = StoredProfile();
        EXPECT_EQ(stored.GetMoney(), c.gold) << c.what;
        EXPECT_EQ(stored.GetJiangjuan(), c.tickets) << c.what;
        EXPECT_EQ(stored.GetShoutao(), c.gloves) << c.what;
        if (c.collected != 0) {
            EXPECT_TRUE(StoredInCollection(c.collected)) << c.what;
        }

        eng::Sprite* box = ChestSprite(chest);
        eng::Sprite* glow = Glow(chest);
        ASSERT_NE(glow, nullptr) << c.what;
        const eng::Size size = box->getContentSize();
        EXPECT_EQ(glow->getPosition(), (eng::Vec2{size.width / 2, size.height / 2})) << c.what;
        // An assertion rather than an expectation, because front() below needs a child to exist.
        ASSERT_EQ(glow->getChildrenCount(), c.picture ? 1u : 0u) << c.what;
        if (c.picture) {
            eng::Node* picture = glow->getChildren().front();
            EXPECT_EQ(picture->getAnchorPoint(), (eng::Vec2{1, 1})) << c.what;
            // With the anchor at (1, 1) this is the picture's top right corner, offset from half
            // the chest's size, not the glow's.
            EXPECT_EQ(picture->getPosition(), (eng::Vec2{size.width / 2 - 15, size.height / 2 - 5})) << c.what;
        }
        // It pops: a wait, then up to 1.4 and settling at 1.
        frames(4, 0.1f);
        // The three checks fall 0.4, 0.6 and 1.0 seconds after the chest is entered.
        EXPECT_FLOAT_EQ(glow->getScale(), 1) << c.what;
        frames(2, 0.1f);
        EXPECT_FLOAT_EQ(glow->getScale(), 1.4f) << c.what;
        frames(4, 0.1f);
        EXPECT_FLOAT_EQ(glow->getScale(), 1) << c.what;
        TearDown();
    }
}

TEST_F(Chest, ARollAboveTheTableWinsNothingAndTheChestStillCloses) {
    Odds({{kGold200, 20000}, {kTickets3, 40000}});
    // The roll is the draw plus one, and the two shares end at 20000 + 40000 = 60000, so this is
    // the first roll past the table.
    Draws(60000);  // roll 60001
    BaoxiangLayer* chest = Open();
    ASSERT_NE(chest, nullptr);
    EXPECT_FALSE(chest->HasPrize());
    EXPECT_EQ(Glow(chest), nullptr);
    EXPECT_EQ(StoredProfile().GetMoney(), 300);
    EXPECT_EQ(chest->StateJson(), "{\"prize\":null,\"timeLeft\":5.000}");
    // Nine half seconds make 4.5, so the chest must still be up; the tenth closes it. Halves add
    // up exactly in floating point, so no rounding blurs the limit.
    frames(9, 0.5f);
    EXPECT_FALSE(OnMachine());
    frame(0.5f);
    EXPECT_TRUE(OnMachine());
}

TEST_F(Chest, TheNewPlayerStageIsStoredBeforeThePrizeAndThePrizeIsPaidOnce) {
    test::Player newPlayer;
    newPlayer.newPlayerStage = 1;
    newPlayer.tickets = 1;
    setPlayer(newPlayer);
    // The order matters: a draw of 0 would pick the tickets in entry 1, while the new-player prize
    // is the gold in entry 3. The prize therefore tells which path was taken.
    Odds({{kTickets3, 50000}, {kGloves2, 30000}, {kGold200, 10000}, {kLoach31, 10000}});
    Draws(0);  // the new-player roll does not depend on it

    // The gold is credited under the profile's lock: held here, the chest must already have stored
    // the stage while it waits for the lock.
    std::promise<void> held;
    // Written by the holder thread and read here only after join, so it needs no lock of its own.
    int stageWhileCrediting = -1;
    std::thread holder([&] {
        std::lock_guard<std::mutex> lock(UserInfo::Usermutex);
        // Signalled once the lock is held, so the main thread cannot start building the chest
        // before then.
        held.set_value();
        // The deadline keeps a failure from hanging the test: if the stage is not stored within
        // three seconds, the lock is released and the check below fails.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (stageWhileCrediting != 2 && std::chrono::steady_clock::now() < until) {
            stageWhileCrediting = StoredStage();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    held.get_future().wait();
    // Open is not used here, because the holder has to be joined between building the scene and
    // pushing it. Building blocks at the gold credit until the holder lets go.
    eng::Scene* scene = BaoxiangLayer::scene();
    // Joined before any assertion can leave the test, since destroying a thread that is still
    // joinable ends the process.
    holder.join();
    EXPECT_EQ(stageWhileCrediting, 2);
    ASSERT_NE(scene, nullptr);
    director()->pushScene(scene);
    frame(0);
    auto* chest = dynamic_cast<BaoxiangLayer*>(ScreenOf(scene));
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetPrize().tag, kGold200);  // entry 3: roll 90000
    EXPECT_EQ(PayInfo::GetPayInfo()->GetNewPlayer(), 2);
    EXPECT_EQ(StoredProfile().GetMoney(), 500);
    // rfind from position 0 compares only the start of the text. The picture's name is left out
    // because it comes from the package.
    EXPECT_EQ(chest->StateJson().rfind("{\"prize\":{\"tag\":9001,\"type\":1,\"number\":200,\"picture\":\"", 0), 0u)
        << chest->StateJson();

    // Covered and uncovered, and built again: nothing more is paid or played.
    director()->pushScene(eng::Scene::create());
    frame(0.1f);
    director()->popScene();
    frame(0.1f);
    ASSERT_EQ(director()->getRunningScene(), scene);
    // Called directly to build the screen a second time; the prize must stay as drawn.
    chest->AddUI();
    EXPECT_EQ(chest->GetPrize().tag, kGold200);
    EXPECT_EQ(StoredProfile().GetMoney(), 500);
    // Still 1: a second draw at stage 2 would take entry 1 and raise the tickets to 4.
    EXPECT_EQ(StoredProfile().GetJiangjuan(), 1);
    EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), 500);
    EXPECT_EQ(played("GotBox.wav"), 1);
    // A later chest draws: the stage is 2.
    director()->popScene();
    frame(0);
    Draws(0);
    BaoxiangLayer* next = Open();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetPrize().tag, kTickets3);
}

TEST_F(Chest, ClosesAtFiveSecondsIntoTheWinScreensExits) {
    struct Case {
        const char* what;
        int whack, plays;
        int whackAfter, playsAfter;
        bool whackGame;
    };
    // The whack game opens for a whack counter above 9, which is then stored as 0, or for a play
    // count of 13, which is then stored as 14. The counter of 9 and the play counts 14, 21 and 30
    // keep clear of the other condition.
    const Case cases[] = {
        {"back to the machine", 3, 14, 3, 14, false},
        {"whack game", 10, 21, 0, 21, true},
        {"whack counter not above 9", 9, 30, 9, 30, false},
        {"the thirteenth play", 3, 13, 3, 14, true},
    };
    for (const Case& c : cases) {
        SetUp();
        Odds({{kGold200, 100000}});
        UserInfo* user = UserInfo::GetUserInfo();
        user->SetDadishuCount(c.whack);
        user->SetPlayCount(c.plays);
        user->Save();
        BaoxiangLayer* chest = Open();
        ASSERT_NE(chest, nullptr) << c.what;
        frames(9, 0.5f);
        EXPECT_FLOAT_EQ(chest->GetTimeLeft(), 0.5f) << c.what;
        // The play count must not move while the chest is still open; the step to 14 belongs to
        // the exit.
        EXPECT_EQ(user->GetPlayCount(), c.plays) << c.what;
        frame(0.5f);
        frame(0);
        // Two scenes mean that the whack game took the chest's place above the machine; had it
        // been pushed on top of the chest, there would be three.
        EXPECT_EQ(director()->getSceneCount(), c.whackGame ? 2u : 1u) << c.what;
        if (c.whackGame) {
            eng::Scene* running = director()->getRunningScene();
            ASSERT_FALSE(running->getChildren().empty()) << c.what;
            EXPECT_NE(dynamic_cast<DaDiShuLayer*>(running->getChildren().front()), nullptr) << c.what;
        } else {
            EXPECT_TRUE(OnMachine()) << c.what;
        }
        const UserData stored = StoredProfile();
        EXPECT_EQ(stored.GetDadishuCount(), c.whackAfter) << c.what;
        EXPECT_EQ(stored.GetPlayCount(), c.playsAfter) << c.what;
        TearDown();
    }
}

}  // namespace

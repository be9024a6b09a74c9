// The collection book pushed over a stand-in machine: its rows, positions and button states from the
// collection store, the three kinds of claim paid once (across re-entries and a new process), and
// the way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Scene/GrabLayer.h"
#include "Scene/RewardLayer.h"
#include "Scene/SceneSprites.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ControlLookup.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "support/MachineTest.h"
#include "support/TempDir.h"

namespace {

std::string Dir() { return eng::FileUtils::getInstance()->getWritablePath(); }
std::string PackageXml() { return Dir() + "RewardResInfo.xml"; }

RewardInfo* Collection() { return RewardInfo::GetRewardInfo(); }

// The shipped book's row and card sizes in points, and its rewards.
constexpr double kRowHeight = 55, kCardWidth = 40;
struct LineReward {
    int line;
    int gold, tickets, gloves;
};
constexpr LineReward kGoldLine = {0, 100, 0, 0}, kTicketsLine = {1, 0, 10, 0}, kGlovesLine = {2, 0, 0, 1},
                     kRareLine = {6, 2000, 0, 0};

class Book : public test::MachineTest {
protected:
    // The pond and the return button come from the sheet the launch loads.
    static void SetUpTestSuite() { MachineTest::hub()->LoadResourceToBatchNode("Chitang_Resource"); }

    void SetUp() override {
        MachineTest::SetUp();
        audio.clearCalls();  // a table of cases runs SetUp again per case
        startScene(320, 480);
        machine = scene;
        setPlayer(test::Player{});
        PublicTool* hub = PublicTool::sharedPublicTool();
        hub->ChangeAndSaveTongji([](TONGJI_DATA&, TONGJI_SAVED_COUNT& saved) { saved.rewardGold = 0; });
        hub->sessionCount.rewardClaims = 0;
        std::filesystem::remove(Dir() + "data2");
        NewProcessCollection(PackageXml());
    }

    // The game's collection store as a new process builds it: the layout read again, then "data2".
    static void NewProcessCollection(const std::string& xml) {
        *Collection() = RewardInfo(xml);
        Collection()->Load();
    }
    // Catches every loach of the line but the last `missing` positions, and saves, as the win screen does.
    static void Fill(int line, int missing = 0) {
        const REWARD_LAYERDATA& layout = Collection()->GetLayout().at(line);
        for (int pos = 0; pos < 5 - missing; ++pos) Collection()->AddNiqiu(layout.data[pos].tag);
        Collection()->Save();
    }

    // Pushes the book over the machine and enters it.
    RewardLayer* Open() {
        eng::Scene* book = RewardLayer::scene();
        EXPECT_NE(book, nullptr);
        if (book == nullptr) return nullptr;
        director()->pushScene(book);
        frame(0);
        return dynamic_cast<RewardLayer*>(ScreenOf(book));
    }
    static bool OnMachine() { return director()->getRunningScene() == machine && director()->getSceneCount() == 1; }

    // The running screen's shown control of that name, or null.
    static eng::Node* Shown(const std::string& name) {
        eng::ControlMatches m = eng::findControls(director()->getRunningScene(), name);
        return m.shown.size() == 1 ? m.shown[0] : nullptr;
    }
    static eng::Node* Named(const std::string& name) {
        eng::ControlMatches m = eng::findControls(director()->getRunningScene(), name);
        if (!m.shown.empty()) return m.shown[0];
        return m.hidden.empty() ? nullptr : m.hidden[0];
    }
    // The rows in the scroll view, by drawing position from the bottom.
    static std::vector<eng::Sprite*> Rows(RewardLayer* book) {
        std::vector<eng::Sprite*> rows;
        for (eng::Node* child : book->GetScrollView()->getContainer()->getChildren())
            if (auto* row = dynamic_cast<eng::Sprite*>(child)) rows.push_back(row);
        std::sort(rows.begin(), rows.end(),
                  [](eng::Sprite* a, eng::Sprite* b) { return a->getPosition().y < b->getPosition().y; });
        return rows;
    }
    // The sprites of the row (outside its button's menu) showing the frame.
    static std::vector<eng::Sprite*> Showing(eng::Node* row, const std::string& frame) {
        std::vector<eng::Sprite*> found;
        eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
        for (eng::Node* child : row->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite && f && sprite->isFrameDisplayed(f)) found.push_back(sprite);
        }
        return found;
    }
    // The row holding the line's button.
    static eng::Node* RowOf(int line) {
        eng::Node* button = Named("claim" + std::to_string(line));
        return button && button->getParent() ? button->getParent()->getParent() : nullptr;
    }

    static bool StoredClaimed(int line) {
        RewardInfo fresh(PackageXml());
        return fresh.Load() && fresh.GetIsGot(line);
    }
    static int StoredRewardGold() {
        std::string file = test::readFile(Dir() + "Tongji");
        int32_t value = -1;
        const size_t at = sizeof(TONGJI_DATA) + offsetof(TONGJI_SAVED_COUNT, rewardGold);
        if (file.size() >= at + sizeof value) std::memcpy(&value, file.data() + at, sizeof value);
        return value;
    }

    static inline eng::Scene* machine = nullptr;
};

TEST_F(Book, ShowsEveryLineFromTheHighestDownWithItsPositionsAndButtonState) {
    Fill(kGoldLine.line);                 // complete, not claimed
    Fill(kTicketsLine.line, 2);           // three of five
    Fill(kGlovesLine.line);               // complete and claimed
    Collection()->SetGot(kGlovesLine.line);
    Collection()->Save();
    RewardLayer* book = Open();
    ASSERT_NE(book, nullptr);
    EXPECT_STREQ(RunningScreen()->ScreenName(), "book");

    eng::ScrollView* view = book->GetScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewSize().width, 300);
    EXPECT_EQ(view->getViewSize().height, 455 - 95);
    EXPECT_EQ(view->getPosition().y, 10);
    EXPECT_EQ(view->getContentSize().height, 7 * kRowHeight);
    EXPECT_EQ(view->getContentOffset().y, -25) << "seven rows open with line 0 at the top";

    const std::vector<eng::Sprite*> rows = Rows(book);
    ASSERT_EQ(rows.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(rows[k]->getPosition().y, k * kRowHeight);
        EXPECT_EQ(rows[k], RowOf(6 - k)) << "row " << k << " holds line " << 6 - k;
    }

    // Line 1: its three caught cards, then two locks, each stepping its width plus 4 from 10.
    eng::Node* partial = RowOf(kTicketsLine.line);
    for (int i = 0; i < 5; ++i) {
        const std::string frame = i < 3 ? SceneSprites::Format("ui_souji%02d.png", 5 + i + 1) : "ui_souji_suo.png";
        std::vector<eng::Sprite*> at;
        for (eng::Sprite* s : Showing(partial, frame))
            if (s->getPosition().x == (kCardWidth + 4) * i + 10 && s->getPosition().y == 3) at.push_back(s);
        EXPECT_EQ(at.size(), 1u) << "position " << i << " shows " << frame;
    }

    struct Case {
        int line;
        bool button;
        const char* instead;  // the picture in the button's place
    };
    for (const Case& c : {Case{kGoldLine.line, true, nullptr}, Case{kTicketsLine.line, false, "ui_souji_jiangli1_3.png"},
                          Case{kGlovesLine.line, false, "ui_souji_yilingqu.png"}, Case{5, false, "ui_souji_jiangli5_3.png"}}) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        eng::Node* button = Named("claim" + std::to_string(c.line));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Shown("claim" + std::to_string(c.line)) != nullptr, c.button);
        eng::Node* row = RowOf(c.line);
        // The button's centre half its width in from the row's right end, at the row's middle.
        EXPECT_EQ(button->getParent()->getPosition().x, row->getContentSize().width - 25);
        EXPECT_EQ(button->getParent()->getPosition().y, kRowHeight / 2);
        if (c.instead == nullptr) continue;
        const std::vector<eng::Sprite*> instead = Showing(row, c.instead);
        ASSERT_EQ(instead.size(), 1u);
        EXPECT_EQ(instead[0]->getPosition(), button->getParent()->getPosition());
    }

    const std::string state = book->StateJson();
    EXPECT_NE(state.find("{\"line\":0,\"complete\":true,\"claimed\":false,\"button\":true,\"caught\":[1,2,3,4,5]}"),
              std::string::npos) << state;
    EXPECT_NE(state.find("{\"line\":1,\"complete\":false,\"claimed\":false,\"button\":false,\"caught\":[6,7,8,0,0]}"),
              std::string::npos) << state;
    EXPECT_NE(state.find("\"offset\":-25.000"), std::string::npos) << state;
}

TEST_F(Book, AClaimPaysItsKindOnceThenShowsTheLineClaimed) {
    for (const LineReward& r : {kGoldLine, kTicketsLine, kGlovesLine, kRareLine}) {
        SCOPED_TRACE("line " + std::to_string(r.line));
        TearDown();
        SetUp();
        Fill(r.line);
        RewardLayer* book = Open();
        ASSERT_NE(book, nullptr);
        const std::string name = "claim" + std::to_string(r.line);
        eng::Node* button = Shown(name);
        ASSERT_NE(button, nullptr);
        tap(button);
        tap(button);  // a second tap lands on the claimed picture
        book->menuCallGotGold(button);  // and even a call past the hidden button pays nothing

        UserInfo* user = UserInfo::GetUserInfo();
        EXPECT_EQ(user->GetMoney(), 300 + r.gold);
        EXPECT_EQ(user->GetJiangjuan(), r.tickets);
        EXPECT_EQ(user->GetShoutao(), r.gloves);
        const UserData stored = StoredProfile();
        EXPECT_EQ(stored.GetMoney(), 300 + r.gold);
        EXPECT_EQ(stored.GetJiangjuan(), r.tickets);
        EXPECT_EQ(stored.GetShoutao(), r.gloves);
        EXPECT_TRUE(Collection()->GetIsGot(r.line));
        EXPECT_TRUE(StoredClaimed(r.line));

        // Only a gold line is counted, heard and saved in the statistics.
        PublicTool* hub = PublicTool::sharedPublicTool();
        EXPECT_EQ(played("GotMoney.wav"), r.gold ? 1 : 0);
        EXPECT_EQ(hub->sessionCount.rewardClaims, r.gold ? 1 : 0);
        EXPECT_EQ(hub->savedCount.rewardGold, r.gold);
        EXPECT_EQ(StoredRewardGold(), r.gold);

        EXPECT_EQ(Shown(name), nullptr);
        EXPECT_EQ(Showing(RowOf(r.line), "ui_souji_yilingqu.png").size(), 1u);
        EXPECT_NE(book->StateJson().find("\"line\":" + std::to_string(r.line) +
                                         ",\"complete\":true,\"claimed\":true,\"button\":false"),
                  std::string::npos);
    }
}

TEST_F(Book, ALinePaysOnceAcrossAReEntryAndANewProcess) {
    Fill(kGoldLine.line);
    ASSERT_NE(Open(), nullptr);
    tap(Shown("claim0"));
    ASSERT_EQ(UserInfo::GetUserInfo()->GetMoney(), 400);

    // Back to the machine, and in again: the line shows claimed and its button is gone.
    tap(Shown("back"));
    frame(0);
    ASSERT_TRUE(OnMachine());
    RewardLayer* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Shown("claim0"), nullptr);
    EXPECT_EQ(Showing(RowOf(0), "ui_souji_yilingqu.png").size(), 1u);
    again->menuCallGotGold(Named("claim0"));
    again->GotGold(100, Named("claim0"));
    tap(Shown("back"));
    frame(0);

    // A new process reads the files: still claimed, still one payment.
    NewProcessCollection(PackageXml());
    RewardLayer* fresh = Open();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Shown("claim0"), nullptr);
    fresh->menuCallGotGold(Named("claim0"));
    EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), 400);
    EXPECT_EQ(StoredProfile().GetMoney(), 400);
    EXPECT_EQ(played("GotMoney.wav"), 1);
    EXPECT_EQ(StoredRewardGold(), 100);
}

TEST_F(Book, AnIncompleteLinePaysNothingEvenPastItsHiddenButton) {
    Fill(kGoldLine.line, 1);
    const std::string before = test::readFile(Dir() + "data2");
    RewardLayer* book = Open();
    ASSERT_NE(book, nullptr);
    eng::Node* button = Named("claim0");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Shown("claim0"), nullptr);
    book->menuCallGotGold(button);
    book->GotGold(100, button);
    EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), 300);
    EXPECT_FALSE(Collection()->GetIsGot(0));
    EXPECT_EQ(test::readFile(Dir() + "data2"), before);
    EXPECT_EQ(played("GotMoney.wav"), 0);
}

TEST_F(Book, LinesWithoutARewardTakeNoRowAndAPositionWithoutAPictureShowsNothing) {
    // Three lines; line 1 has no reward; the tag of line 0's second position has no picture.
    const std::string xml = Dir() + "BookTest.xml";
    std::ofstream(xml) << R"(<reward><Public>
<a tag="1" namelv="ui_souji01.png" line="0" pos="0"/><a tag="2" namelv="" line="0" pos="1"/>
<a tag="3" namelv="ui_souji03.png" line="0" pos="2"/><a tag="4" namelv="ui_souji04.png" line="0" pos="3"/>
<a tag="5" namelv="ui_souji05.png" line="0" pos="4"/>
<a tag="6" namelv="ui_souji06.png" line="1" pos="0"/><a tag="11" namelv="ui_souji11.png" line="2" pos="0"/>
</Public><Duihuan>
<a type="1" line="0" number="100" imgnamenormal="ui_souji_jiangli0_1.png" imgnameselect="ui_souji_jiangli0_2.png" imgnameenable="ui_souji_jiangli0_3.png" imgnamegot="ui_souji_yilingqu.png"/>
<a type="2" line="2" number="5" imgnamenormal="ui_souji_jiangli2_1.png" imgnameselect="ui_souji_jiangli2_2.png" imgnameenable="ui_souji_jiangli2_3.png" imgnamegot="ui_souji_yilingqu.png"/>
</Duihuan></reward>)";
    NewProcessCollection(xml);
    ASSERT_EQ(Collection()->GetRewardCount(), 3);
    Collection()->AddNiqiu(2);
    RewardLayer* book = Open();
    ASSERT_NE(book, nullptr);

    eng::ScrollView* view = book->GetScrollView();
    EXPECT_EQ(view->getContentSize().height, 2 * kRowHeight) << "the content counts the rows shown";
    EXPECT_EQ(view->getContentOffset().y, 7 * kRowHeight - 2 * kRowHeight - 25);
    const std::vector<eng::Sprite*> rows = Rows(book);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], RowOf(2));
    EXPECT_EQ(rows[1], RowOf(0));
    EXPECT_EQ(Named("claim1"), nullptr);

    // Line 0: locks at positions 0, 2, 3 and 4; position 1 is filled but has no picture.
    std::vector<double> locks;
    for (eng::Sprite* s : Showing(RowOf(0), "ui_souji_suo.png")) locks.push_back(s->getPosition().x);
    std::sort(locks.begin(), locks.end());
    EXPECT_EQ(locks, (std::vector<double>{10, 98, 142, 186}));
    EXPECT_TRUE(Showing(RowOf(0), "ui_souji01.png").empty());
    NewProcessCollection(PackageXml());
}

TEST_F(Book, TheReturnButtonAndTheBackKeyGoBackToTheMachine) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "return button");
        TearDown();
        SetUp();
        RewardLayer* book = Open();
        ASSERT_NE(book, nullptr);
        eng::Node* back = Shown("back");
        ASSERT_NE(back, nullptr);
        // In the panel's top-left corner: 10 in, flush with the top.
        EXPECT_EQ(back->getPosition().x, 10);
        EXPECT_EQ(back->getPosition().y + back->getContentSize().height, 455);
        if (key)
            book->keyBackClicked();
        else
            tap(back);
        frame(0);
        EXPECT_TRUE(OnMachine());
        EXPECT_EQ(played("UICheck-1.wav"), 1);
    }
}

TEST_F(Book, TheMachinesBookButtonOpensItAndItsBackComesBack) {
    eng::Scene* grab = start([] { return GrabLayer::scene(); });
    ASSERT_NE(grab, nullptr);
    tap(Shown("book"));
    frame(0);
    ASSERT_NE(RunningScreen(), nullptr);
    EXPECT_STREQ(RunningScreen()->ScreenName(), "book");
    tap(Shown("back"));
    frame(0);
    EXPECT_EQ(director()->getRunningScene(), grab);
    EXPECT_STREQ(RunningScreen()->ScreenName(), "machine");
}

}  // namespace

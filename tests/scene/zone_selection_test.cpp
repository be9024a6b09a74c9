// The zone selection, headless: the plates' coin values, entering the machine in the chosen zone with
// any gold, the pressed look, the gold shown on entering, the way back and the layout.
#include <gtest/gtest.h>

#include <string>

#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Scene/BeginLayer.h"
#include "Scene/GrabLayer.h"
#include "Scene/beiquScene.h"
#include "Scene/beiquSprite.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "support/MachineTest.h"
#include "support/ScreenPress.h"

namespace {

class Zones : public test::MachineTest {
protected:
    static void SetUpTestSuite() {
        // Loaded by the launch in the game.
        hub()->LoadResourceToBatchNode("Chitang_Resource");
    }
    void SetUp() override {
        MachineTest::SetUp();
        // A coin value of its own for every zone, so a plate or machine of the wrong zone shows.
        for (int z = 0; z < 4; ++z) {
            saved[z] = hub()->beiquData[z][BEIQU_KEY_COIN];
            hub()->beiquData[z][BEIQU_KEY_COIN] = kCoin[z];
        }
    }
    void TearDown() override {
        for (int z = 0; z < 4; ++z) hub()->beiquData[z][BEIQU_KEY_COIN] = saved[z];
        HostRegistry::instance().clear();
        resetAdBannerFlag();
        MachineTest::TearDown();
    }

    beiquScene* open(int gold = 300) {
        test::Player p;
        p.gold = gold;
        setPlayer(p);
        eng::Scene* s = start([] { return beiquScene::scene(); });
        return s ? dynamic_cast<beiquScene*>(s->getChildren().front()) : nullptr;
    }
    static beiquSprite* zoneButton(int zone) {
        return dynamic_cast<beiquSprite*>(test::control("zone" + std::to_string(zone)));
    }
    // The plate's three texts, joined, and the colour of the middle one.
    static std::string plateText(beiquSprite* button, eng::Color3B* coinColour) {
        std::string text;
        for (eng::Node* child : button->getChildren()) {
            const auto& labels = child->getChildren();
            for (std::size_t i = 0; i < labels.size(); ++i)
                if (auto* label = dynamic_cast<eng::LabelTTF*>(labels[i])) {
                    text += label->getString();
                    if (i == 1 && coinColour) *coinColour = label->getColor();
                }
        }
        return text;
    }
    static std::string shownGold(beiquScene* zones) {
        std::string json = zones->StateJson();
        const std::size_t at = json.find("\"gold\":");
        return at == std::string::npos ? "" : json.substr(at + 7, json.find(',', at) - at - 7);
    }

    static constexpr int kCoin[4] = {1, 5, 20, 100};
    int saved[4] = {};
};

TEST_F(Zones, ChoosingAZoneEntersTheMachineWithItsCoinValueWhateverTheGold) {
    struct Case {
        int zone;
        int gold;
    } cases[] = {{0, 300}, {1, 7}, {2, 0}, {3, 0}, {3, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("zone " + std::to_string(c.zone) + ", gold " + std::to_string(c.gold));
        ASSERT_NE(open(c.gold), nullptr);
        hub()->nowBeiqu = c.zone == 0 ? 3 : 0;  // whatever zone was played last
        eng::Color3B orange{};
        EXPECT_EQ(plateText(zoneButton(c.zone), &orange), "支持" + std::to_string(kCoin[c.zone]) + " 倍投币");
        EXPECT_EQ(orange.r, 255);
        EXPECT_EQ(orange.g, 165);
        EXPECT_EQ(orange.b, 48);
        audio.clearCalls();

        test::press("zone" + std::to_string(c.zone));
        EXPECT_EQ(played("UICheck-1.wav"), 1);
        ASSERT_EQ(test::runningScreen(), "machine");
        EXPECT_EQ(hub()->nowBeiqu, c.zone);
        EXPECT_EQ(hub()->getBeiquData(BEIQU_KEY_COIN), kCoin[c.zone]);
        EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), c.gold) << "choosing costs nothing";

        // The machine's coin slot takes this zone's value (five of them for a boss), or nothing from too little gold.
        auto* machine = dynamic_cast<GrabLayer*>(director()->getRunningScene()->getChildren().front());
        ASSERT_NE(machine, nullptr);
        const int cost = kCoin[c.zone] * (machine->bossRound ? 5 : 1);
        tap(machine->coinItem);
        EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), c.gold >= cost ? c.gold - cost : c.gold);
    }
}

TEST_F(Zones, TheZoneEnteredIsTheOneThePlateWasMadeFor) {
    beiquScene* zones = open();
    ASSERT_NE(zones, nullptr);
    // Put the buttons in another drawing order: the zone follows the plate, not the order.
    beiquSprite* expert = zoneButton(3);
    ASSERT_NE(expert, nullptr);
    expert->getParent()->reorderChild(expert, 0);
    zoneButton(0)->getParent()->reorderChild(zoneButton(0), 3);
    test::press("zone3");
    EXPECT_EQ(hub()->nowBeiqu, 3);
    EXPECT_EQ(test::runningScreen(), "machine");
}

TEST_F(Zones, AHeldButtonKeepsItsIconWithTheHighlightBehind) {
    ASSERT_NE(open(), nullptr);
    beiquSprite* button = zoneButton(1);
    ASSERT_NE(button, nullptr);
    eng::Node* icon = button->getNormalImage();
    eng::Node* glow = button->getSelectedImage();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(glow, nullptr);
    EXPECT_LT(glow->getZOrder(), icon->getZOrder()) << "the highlight is drawn behind the icon";
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(glow->isVisible());

    const eng::Vec2 at = director()->convertToUI(eng::worldCentre(button));
    director()->handleTouchBegin(0, at);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(glow->isVisible());
    // The highlight is centred on the icon, inside the button's box.
    const eng::Size box = button->getContentSize();
    const eng::Vec2 iconCentre = icon->getChildren().front()->getPosition();
    EXPECT_FLOAT_EQ(glow->getPosition().x, iconCentre.x);
    EXPECT_FLOAT_EQ(glow->getPosition().y, iconCentre.y);
    EXPECT_FLOAT_EQ(iconCentre.x, box.width / 2);

    // Sliding off and lifting: the highlight goes, nothing is entered.
    director()->handleTouchMove(0, director()->convertToUI({5, 5}));
    director()->handleTouchEnd(0, director()->convertToUI({5, 5}));
    frames(1, 0);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(glow->isVisible());
    EXPECT_EQ(test::runningScreen(), "zones");
}

TEST_F(Zones, TheGoldShownIsTheGoldHeldWhenTheScreenIsEntered) {
    test::Player p;
    p.gold = 12;
    setPlayer(p);
    eng::Scene* s = beiquScene::scene();
    ASSERT_NE(s, nullptr);
    auto* zones = dynamic_cast<beiquScene*>(s->getChildren().front());
    // Gold from the free-gold timer between the build and the entry.
    UserInfo::GetUserInfo()->AddMoneyAndSave(6);
    runScene(s);
    EXPECT_EQ(shownGold(zones), "18");
    EXPECT_EQ(test::runningScreen(), "zones");

    // Shown again after a screen over it changed the gold.
    director()->pushScene(eng::Scene::create());
    frames(1, 0);
    UserInfo::GetUserInfo()->AddMoneyAndSave(100);
    director()->popScene();
    frames(1, 0);
    EXPECT_EQ(shownGold(zones), "118");
}

TEST_F(Zones, BackAndTheBackKeyReturnToTheTitleScreen) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        ASSERT_NE(open(), nullptr);
        audio.clearCalls();
        if (key) director()->handleKeyBack();
        else test::press("back");
        frames(1, 0);
        EXPECT_EQ(played("UICheck-1.wav"), 1);
        eng::Scene* running = director()->getRunningScene();
        ASSERT_FALSE(running->getChildren().empty());
        EXPECT_NE(dynamic_cast<BeginLayer*>(running->getChildren().front()), nullptr);
        EXPECT_EQ(audio.callsNamed("stopAllEffects").size(), 1u);
    }
}

TEST_F(Zones, ButtonsStandWhereTheirFormulasPutThemBelowTheAdBar) {
    const double W = 320, H = 480;
    for (int adBar : {0, 35}) {
        SCOPED_TRACE("ad bar " + std::to_string(adBar));
        HostRegistry::instance().clear();
        resetAdBannerFlag();
        if (adBar) {
            HostRegistry::instance().registerMethod(kHostActivityClass, "isShowAdBanner", "()Z",
                                                    [](const HostArgs&) { return HostValue{true}; });
            getAdShowStatus();
        }
        ASSERT_EQ(getAdBarHeight(), adBar);
        ASSERT_NE(open(), nullptr);
        const double A = adBar;
        const double centres[4][2] = {{0.25 * W - 5, 0.25 * H + 30 - A},
                                      {0.75 * W - 20, 0.5 * H - 35 - A},
                                      {0.25 * W, H / 1.5 - A},
                                      {0.75 * W - 15, 0.75 * H + 20 - A}};
        for (int z = 0; z < 4; ++z) {
            const eng::Vec2 at = eng::worldCentre(zoneButton(z));
            EXPECT_NEAR(at.x, centres[z][0], 1e-3) << "zone " << z;
            EXPECT_NEAR(at.y, centres[z][1], 1e-3) << "zone " << z;
        }
        // The return button's top-left corner is 5 points in, below the bar.
        eng::Node* back = test::control("back");
        ASSERT_NE(back, nullptr);
        const eng::Vec2 corner = back->convertToWorldSpace({0, back->getContentSize().height});
        EXPECT_NEAR(corner.x, 5, 1e-3);
        EXPECT_NEAR(corner.y, H - 5 - A, 1e-3);
    }
}

}  // namespace

// The share screen and the credits over a stand-in caller: their pictures and places, the message
// edited and sent through the host, the host's report closing the share screen, and the ways back.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Common/ConfigDefaults.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Scene/ProducerLayer.h"
#include "Scene/SharedLayer.h"
#include "engine/platform/Config.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ControlLookup.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/MenuItem.h"
#include "support/MachineTest.h"

namespace {

// Opens the share screen or the credits on top of a caller scene and checks that each way out
// leads back to exactly that caller. A host method registered by the tests stands in for the
// platform: it stores what the share screen sends and can raise the share-done flag, which the
// screen picks up on a later frame. Host registry and flag are shared by the whole process, so
// they are cleared around each test. Pushes and pops need a frame to take effect, which is why a
// frame follows them before the running scene is checked.
const char* kShareSignature = "(ILjava/lang/String;)V";
// The text ends in a one-byte "!", so cutting one byte off the string equals one backspace in the
// edit box; the characters before it take several bytes each.
const std::string kInvitation = "我正在玩《Mirefin》，这是一款很有意思的小游戏，现在我已经停不下手了!";

// One call as the host received it.
struct Shared {
    int type;
    std::string text;
};

class ShareScreens : public test::MachineTest {
protected:
    // The sheets the launch and the settings screen have loaded by the time either screen opens.
    static void SetUpTestSuite() {
        for (const char* sheet : {"Chitang_Resource", "Settings_Resource"})
            MachineTest::hub()->LoadResourceToBatchNode(sheet);
    }

    void SetUp() override {
        MachineTest::SetUp();
        HostRegistry::instance().clear();
        setShareDone(false);
        // The positions checked below are in this 320 by 480 space.
        startScene(320, 480);
        caller = scene;
    }
    void TearDown() override {
        // The registered method holds a pointer to this fixture, so it has to leave the registry
        // before the fixture is destroyed.
        HostRegistry::instance().clear();
        setShareDone(false);
        MachineTest::TearDown();
    }

    // A host that records every share and reports success when told to, from its own thread.
    void RecordingHost(bool reportsSuccess) {
        // The method is found by class, name and signature together; this signature stands for an
        // int and a string with no result.
        HostRegistry::instance().registerMethod(kHostActivityClass, "shareWeiboByType", kShareSignature,
                                                [this, reportsSuccess](const HostArgs& args) {
                                                    // Arguments that are missing or of another type
                                                    // leave -1 and an empty text in the record, so a
                                                    // wrong call shows up in the test's comparison.
                                                    Shared s{-1, ""};
                                                    if (args.size() == 2) {
                                                        if (auto* t = std::get_if<int>(&args[0])) s.type = *t;
                                                        if (auto* x = std::get_if<std::string>(&args[1])) s.text = *x;
                                                    }
                                                    shares.push_back(s);
                                                    // The flag is raised from another thread, as a host
                                                    // may do, but the join makes sure it is up before
                                                    // the send press returns, so the tests don't depend
                                                    // on thread timing.
                                                    if (reportsSuccess) std::thread([] { setShareDone(true); }).join();
                                                    return HostValue{};
                                                });
    }

    // Pushes the scene over the caller and enters it; the screen it shows.
    template <typename Screen>
    static Screen* Open(eng::Scene* s) {
        // A function that returns a value can't use ASSERT_NE, so the failure is recorded here and
        // the null is returned for the caller to assert on.
        EXPECT_NE(s, nullptr);
        if (s == nullptr) return nullptr;
        director()->pushScene(s);
        // The pushed scene starts running with this frame; a screen of another type than asked for
        // gives null.
        frame(0);
        return dynamic_cast<Screen*>(ScreenOf(s));
    }
    // The scene count is part of the check: it tells a real return from a state where a further
    // scene is still on the stack.
    static bool OnCaller() { return director()->getRunningScene() == caller && director()->getSceneCount() == 1; }

    static eng::Node* Control(const char* name) {
        const eng::ControlMatches found = eng::findControls(director()->getRunningScene(), name);
        // Only a single shown match counts. With none, or with several of the same name, the
        // result is null, so a press can't land on an arbitrary one.
        return found.shown.size() == 1 ? found.shown[0] : nullptr;
    }
    static void Press(const char* name) {
        eng::Node* control = Control(name);
        // A failed assertion leaves only this helper, not the test that called it, so the test
        // goes on to its next check.
        ASSERT_NE(control, nullptr) << name;
        tap(control);
    }
    static bool Shows(eng::Node* node, const char* frame) {
        auto* sprite = dynamic_cast<eng::Sprite*>(node);
        eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
        // A frame missing from the cache counts as not shown instead of being passed on as null.
        return sprite != nullptr && f != nullptr && sprite->isFrameDisplayed(f);
    }
    static eng::LabelTTF* Title(SharedLayer* layer) {
        for (eng::Node* child : layer->getChildren())
            if (auto* label = dynamic_cast<eng::LabelTTF*>(child)) return label;
        return nullptr;
    }
    // The world position of the node's lower left corner with its own content size; scaling isn't
    // included, so this fits nodes shown at their natural size.
    static eng::Rect Box(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        const eng::Vec2 corner = node->convertToWorldSpace({0, 0});
        return {corner.x, corner.y, size.width, size.height};
    }

    // Static because the static helpers compare with it; SetUp sets it anew for each test.
    static inline eng::Scene* caller = nullptr;
    std::vector<Shared> shares;
};

TEST_F(ShareScreens, EachTargetShowsItsTitleAndButtonsAndSendsTheEditedTextUnderItsType) {
    struct Case {
        int type;
        const char* title;
        const char* cancel;
        const char* send;
    };
    const Case cases[] = {{0, "分享到新浪微博", "weibo_11.png", "weibo_14.png"},
                          {1, "分享到腾讯微博", "weibo_10.png", "weibo_13.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Both targets run in one test, so the first one's two shares must go before the second
        // one's are counted.
        shares.clear();
        RecordingHost(false);
        SharedLayer* share = Open<SharedLayer>(SharedLayer::scene(c.type));
        ASSERT_NE(share, nullptr);
        EXPECT_STREQ(share->ScreenName(), "share");
        EXPECT_EQ(SharedLayer::mType, c.type);

        eng::LabelTTF* title = Title(share);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), c.title);
        EXPECT_EQ(title->getColor(), (eng::Color3B{95, 94, 94}));
        // Centred at half of 320, and its own height plus 10 below the top edge.
        EXPECT_EQ(title->getPosition(), (eng::Vec2{160, 480 - title->getContentSize().height - 10}));

        auto* cancel = dynamic_cast<eng::MenuItemSprite*>(Control("cancel"));
        auto* send = dynamic_cast<eng::MenuItemSprite*>(Control("send"));
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(send, nullptr);
        EXPECT_TRUE(Shows(cancel->getNormalImage(), c.cancel));
        EXPECT_TRUE(Shows(cancel->getSelectedImage(), "weibo_12.png"));
        EXPECT_TRUE(Shows(send->getNormalImage(), c.send));
        EXPECT_TRUE(Shows(send->getSelectedImage(), "weibo_15.png"));
        // In the top corners, as far in from each.
        const eng::Rect cancelBox = Box(cancel), sendBox = Box(send);
        // The margin is 10 on both sides: the top edges lie at 480 - 10 = 470, cancel starts at x
        // 10 and send ends at 320 - 10 = 310.
        EXPECT_EQ(cancelBox.origin, (eng::Vec2{10, 470 - cancelBox.size.height}));
        EXPECT_FLOAT_EQ(sendBox.getMaxX(), 310);
        EXPECT_FLOAT_EQ(sendBox.getMinY(), cancelBox.getMinY());

        // The box above the middle holds the invitation, without the configuration's built-in
        // placeholder link; the player takes the invitation's last character away and types after it.
        eng::EditBox* text = share->GetEditBox();
        ASSERT_NE(text, nullptr);
        // Centred on (160, 340) and 268 by 140 in size, which puts its lower left corner at (26,
        // 270).
        EXPECT_EQ(Box(text), (eng::Rect{160 - 134, 340 - 70, 268, 140}));
        const std::string link;  // no share link of the operator's own
        EXPECT_EQ(text->getText(), link + kInvitation);
        EXPECT_TRUE(text->isFocused());  // a script types into it at once
        tap(text);
        ASSERT_TRUE(text->isFocused());
        // The keys go to whichever box has the focus, so the focus is asserted first.
        ASSERT_TRUE(eng::EditBox::dispatchBackspace());
        ASSERT_TRUE(eng::EditBox::dispatchText(" \"快来\""));
        // The typed text contains quotation marks on purpose: the host must get them unchanged,
        // while the state dump below must escape them.
        const std::string edited = link + kInvitation.substr(0, kInvitation.size() - 1) + " \"快来\"";

        Press("send");
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_EQ(shares[0].type, c.type);
        EXPECT_EQ(shares[0].text, edited);
        EXPECT_EQ(share->StateJson(),
                  "{\"type\":" + std::to_string(c.type) + ",\"text\":\"" + link +
                      kInvitation.substr(0, kInvitation.size() - 1) + " \\\"快来\\\"\",\"closing\":false}");
        // No report: the screen stays, with the text as edited, and sends it again.
        seconds(1);
        ASSERT_EQ(ScreenOf(director()->getRunningScene()), share);
        Press("send");
        ASSERT_EQ(shares.size(), 2u);
        EXPECT_EQ(shares[1].text, edited);

        Press("cancel");
        frame(0);
        EXPECT_TRUE(OnCaller());
        // None of the presses on this screen, neither send nor cancel, plays the click.
        EXPECT_EQ(played("UICheck-1.wav"), 0);
    }
}

TEST_F(ShareScreens, TheHostsReportClosesTheScreenAtTheNextFrameOnceAndIsConsumed) {
    RecordingHost(true);
    SharedLayer* share = Open<SharedLayer>(SharedLayer::scene(SHARED_TENCENT));
    ASSERT_NE(share, nullptr);
    Press("send");
    ASSERT_EQ(shares.size(), 1u);
    // Two frames are needed: in this one the screen notices the flag and asks to be popped, and
    // the zero-length one after it makes the caller the running scene.
    frame(test::kFrame);  // the frame that sees the report
    frame(0);
    EXPECT_TRUE(OnCaller());
    // The flag is taken down by the close, so one report closes one screen.
    EXPECT_FALSE(isShareDone());
}

TEST_F(ShareScreens, AReportFromBeforeTheScreenOpenedIsDroppedAndOneInTheFrameOfACancelPopsOnlyOnce) {
    // Raised before the screen exists. If opening didn't drop it, the second that follows would
    // close the screen at once.
    setShareDone(true);
    ASSERT_NE(Open<SharedLayer>(SharedLayer::scene(SHARED_SINA)), nullptr);
    seconds(1);
    EXPECT_FALSE(OnCaller());

    // Cancel, then the report before the frame that closes the screen: the caller stays.
    Press("cancel");
    setShareDone(true);
    // More than one frame, so that a second pop, if the report caused one, would have time to take
    // the caller away as well.
    frames(3);
    EXPECT_TRUE(OnCaller());
    EXPECT_FALSE(isShareDone());  // the screen went and took the report with it
}

TEST_F(ShareScreens, TheShareScreenLoadsTheSheetOfItsTextBoxItself) {
    // Its background comes from the pond's sheet, which the launch loads; here nobody has.
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("Chitang_Resource.plist");
    ASSERT_EQ(eng::SpriteFrameCache::getInstance()->findSpriteFrame("changjing_qipao_01.png"), nullptr);
    SharedLayer* share = Open<SharedLayer>(SharedLayer::scene(SHARED_SINA));
    ASSERT_NE(share, nullptr);
    eng::Scale9Sprite* back = share->GetEditBox()->getBackground();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getSpriteFrame(),
              eng::SpriteFrameCache::getInstance()->findSpriteFrame("changjing_qipao_01.png"));
    EXPECT_EQ(back->getPreferredSize(), (eng::Size{268, 140}));
    // The cache outlives the test, so the sheet is put back whole whatever the share screen loaded
    // for itself.
    MachineTest::hub()->LoadResourceToBatchNode("Chitang_Resource");  // for the screens after this one
}

TEST_F(ShareScreens, TheLinkComesFromTheConfiguration) {
    // The override is needed only while the scene is built. It is cleared before the first
    // assertion, so a failure can't leave it behind for later tests, and the text keeps the link
    // it was built with.
    eng::Config::getInstance()->setOverride(std::string(ConfigDefaults::kShareLink), "https://store.example/m?id=7");
    SharedLayer* share = Open<SharedLayer>(SharedLayer::scene(SHARED_SINA));
    eng::Config::getInstance()->clearOverrides();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->GetEditBox()->getText(), "https://store.example/m?id=7" + kInvitation);
}

TEST_F(ShareScreens, TheCreditsShowTheirPictureWithBackInsideAndBackClicksAndPops) {
    ProducerLayer* credits = Open<ProducerLayer>(ProducerLayer::scene());
    ASSERT_NE(credits, nullptr);
    EXPECT_STREQ(credits->ScreenName(), "credits");
    eng::Sprite* picture = nullptr;
    // The picture is recognised by its frame, since the layer has other children too.
    for (eng::Node* child : credits->getChildren())
        if (Shows(child, "mingdan_1.png")) picture = static_cast<eng::Sprite*>(child);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Box(picture), (eng::Rect{0, 0, 320, 480}));
    auto* back = dynamic_cast<eng::MenuItemSprite*>(Control("back"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(Shows(back->getNormalImage(), "niqiu_youxi_7.png"));
    EXPECT_TRUE(Shows(back->getSelectedImage(), "niqiu_youxi_8.png"));
    const eng::Rect backBox = Box(back);
    EXPECT_EQ(backBox.origin, (eng::Vec2{10, 470 - backBox.size.height}));

    // Two presses in one frame leave one screen: the caller stays.
    tap(back);
    // No frame runs between the presses, so the screen is still there for the second one. It must
    // neither pop again nor click, hence a single sound.
    tap(back);
    frame(0);
    EXPECT_TRUE(OnCaller());
    EXPECT_EQ(played("UICheck-1.wav"), 1);
}

TEST_F(ShareScreens, TheBackKeyLeavesEitherScreenForItsCaller) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing;
        // each scene is made only when its case runs.
        eng::Scene* (*make)();
    };
    const Case cases[] = {{"share", [] { return SharedLayer::scene(SHARED_TENCENT); }},
                          {"credits", [] { return ProducerLayer::scene(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Open<eng::Layer>(c.make()), nullptr);
        ASSERT_FALSE(OnCaller());
        // The key goes to the director, not to a button, so this exit works without any control
        // being pressed.
        director()->handleKeyBack();
        frame(0);
        EXPECT_TRUE(OnCaller());
    }
}

}  // namespace

// The catching machine: the pond with its five holes, the coin slot, the grab, the hands and
// gloves, the top bar and the guides; one play from the first coin to the result.
#pragma once

#include <string>
#include <vector>

#include "Data/PublicTool.h"
#include "Rules/Judgment.h"
#include "Rules/Machine.h"
#include "Scene/ScreenState.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Animation;
class LabelAtlas;
class Menu;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace eng
class UIShadeLayer;

class GrabLayer : public eng::Layer, public ScreenState {
public:
    // A new scene holding the machine of the hub's current zone; null when the build fails.
    static eng::Scene* scene();
    // The machine, built; deferred-release; null when the build fails.
    static GrabLayer* create();
    ~GrabLayer() override;

    // ---- buttons, each taking the pressed item ----
    void menuCallback(eng::Ref* sender);  // back
    void reward(eng::Ref* sender);        // collection book
    void throwCoin(eng::Ref* sender);
    void startGrab(eng::Ref* sender);
    void patScreen(eng::Ref* sender);
    void changeHand(eng::Ref* sender);
    void shoutao(eng::Ref* sender);
    void duihuan(eng::Ref* sender);
    void duihuanOver();

    // ---- timers (seconds since the last run) ----
    void changeBackGround(float dt);
    void startHandAnimation(float dt);
    void timer(float dt);
    void UpdateGodAndText(float dt);
    void GrabUpdate(float dt);
    void setThrowCoin(float dt);

    // ---- input ----
    void keyBackClicked() override;
    void keyShortcut(eng::KeypadKey key) override;
    void didAccelerate(const eng::Acceleration& acceleration) override;
    void onEnter() override;

    // ---- the pond and the loaches ----
    void AddBackGround();
    void startNiqiuAnimation(int picture, int hole);
    eng::Vec2 positionByHoleId(int hole);
    void niQiuJumpUpAnimationWithHoleId(int hole);
    void niQiuJumpDownFromHand();
    void niQiuJumpDownAnimationWithHoleId(int hole);

    // ---- the judgment ----
    int accordJudgment();
    void judgmentResultByGrabNiQiu();
    void succedGrabNiQiu(float dt);
    void StopNiqiuZhuabuEffect(float dt);

    // ---- the grab's pictures ----
    void grabNiQiuHandAnimation();
    void grabNiQiuAnimationWithHoleId(int hole);
    void handChangeRedWith(const eng::Color3B& colour);
    void failGrabNiQiu();
    void removeFailGrabNiQiu(float dt);

    // ---- experience, titles, guides ----
    void SetExpPart(float fraction);
    void updateExp();
    void AddHuodeChenghaoUI();
    void removeHuodeChenghaoUI(eng::Node* banner);
    void addGuide();

    // ---- scripts and the state dump ----
    const char* ScreenName() const override { return "machine"; }
    std::string StateJson() const override;

    // The play's state, as the dump names it.
    enum class State { Idle, Loaded, Grabbing, Resolving };
    State GetState() const { return m_state; }

    // Fields, in order; public for the tests and the dump, which read them.
    int cooldown6 = 0;
    int cooldown5 = 0;
    int cooldown4 = 0;
    int missStreak = 0;
    float grabTime = 0;
    int holeKind[5] = {};
    int holeSpecies[5] = {-1, -1, -1, -1, -1};
    int holeCaught[5] = {};
    float loachHeight[5] = {};
    float loachWidth[5] = {};
    NEWPLAYER_PICK holePlan[5] = {{-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}};
    int prevScenery = 0;
    int curScenery = 0;
    int coinCount = 0;
    int patCount = 0;
    bool boxPending = false;
    int boxHole = 0;
    eng::Sprite* handUpSprite = nullptr;
    eng::Sprite* handDownSprite = nullptr;
    eng::Sprite* failHandSprite = nullptr;
    bool rescueActive = false;
    bool gloveActive = false;
    bool guideActive = false;
    bool rareShown = false;
    bool tooFewPats = false;
    int kind5Drawn = 0;
    int kind4Drawn = 0;
    int caughtCount = 0;
    eng::Menu* grabMenu = nullptr;
    eng::Node* countdownPanel = nullptr;
    bool countdownShown = false;
    unsigned int struggleSound = 0;
    unsigned int holdSound = 0;
    eng::Layer* oldSceneryLayer = nullptr;
    eng::Layer* sceneryLayer = nullptr;
    std::vector<std::string> sceneryNames;
    std::vector<eng::Sprite*> idleSprites;     // retained
    std::vector<eng::Sprite*> dropSprites;     // retained
    std::vector<eng::Sprite*> grabbedSprites;  // retained; index = paid hole (null where none was made)
    eng::MenuItemSprite* coinItem = nullptr;
    eng::Layer* coinSlotLayer = nullptr;
    eng::MenuItemSprite* grabItem = nullptr;
    eng::MenuItemSprite* handItem = nullptr;
    eng::MenuItemSprite* patItem = nullptr;
    eng::MenuItemSprite* exchangeItem = nullptr;
    eng::MenuItemSprite* gloveItem = nullptr;
    eng::Menu* gloveMenu = nullptr;
    eng::LabelAtlas* goldLabel = nullptr;
    eng::LabelAtlas* levelLabel = nullptr;
    eng::LabelAtlas* countdownLabel = nullptr;
    eng::LabelAtlas* gloveCountLabel = nullptr;
    eng::LabelAtlas* ticketCountLabel = nullptr;
    UIShadeLayer* guideShade = nullptr;
    eng::Sprite* expBar = nullptr;
    eng::Rect expBarFullRect;
    SHOUTYPE handType = SHOUTYPE_NORMAL;
    bool bossRound = false;
    int boxBonus = 0;
    bool oldManHand = false;

private:
    GrabLayer() = default;
    bool init() override;
    void AddUI();
    void throwCoinAnimation();
    void BuildStrips(eng::Layer* layer, const std::string& name);
    void LayOutLoaches();
    void StartLowGoldDisplay(bool blink);
    void GuideCoinStep();
    void EndGuide();
    void ShowGloveGuide();
    void EnterScene();
    void ClearGrabbed();
    void AfterJudgment(float dt);
    void SetGrabPictures();
    void NameControls();
    rules::GrabState PlayState() const;
    void TakePlayState(const rules::GrabState& s);
    // The coin value of the current zone.
    int CoinValue() const;

    State m_state = State::Idle;
    bool m_won = false;        // the last judgment caught something: its win screen is still to come
    rules::Layout m_layout;    // what the rules laid out for the current pond
};

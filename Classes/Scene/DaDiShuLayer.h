// Whack-the-loach: thirty seconds of loaches popping up from the pond's five holes; a plain one tapped
// wins gold, a marked one loses some; a settlement panel shows the net result and the game pops
// back to the machine.
#pragma once

#include <string>
#include <vector>

#include "Rules/Whack.h"
#include "Scene/ScreenState.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace eng {
class LabelAtlas;
class Scene;
class Touch;
}  // namespace eng
class DishuSprite;

// Pushed over the machine; pops itself. Takes every touch (priority 64, swallowing) from its creation
// until it closes; the menus, offered touches first, keep the skip button working. Main thread only.
class DaDiShuLayer : public eng::Layer, public ScreenState {
public:
    static constexpr int kHoles = rules::kWhackHoles;
    static constexpr int kTouchPriority = 64;
    static constexpr int kSkipFor = 15;          // the skip button goes at the first tick past this
    static constexpr float kSettleShown = 3.0f;  // seconds the settlement stays before the close

    // A new scene (deferred release) holding a new layer; null when the layer could not be made.
    static eng::Scene* scene();
    // Deferred release; null when init fails.
    static DaDiShuLayer* create();
    bool init() override;
    ~DaDiShuLayer() override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(eng::Touch* touch) override;
    void ccTouchEnded(eng::Touch* touch) override;

    // The game timer, every 0.1 s once the start animation is over.
    void timer(float dt);
    // Once a second: counts skip seconds, and takes the skip button away past kSkipFor.
    void hideSkip(float dt);
    // The skip button: the settlement at once.
    void skip(eng::Ref* sender);

    // A loach in a free hole, if any.
    void RandShowNiqiu();
    // The picture kind of a draw n in 1..100.
    int judgmentWithRandNumber(int n) const { return rules::WhackKind(n); }
    // Places a loach of picture kind k in hole i; `good`: a plain loach, else it wears the marker.
    void startNiqiuAnimation(int k, int i, bool good);

    void GoodCheck();
    void BadCheck();
    // The amount won (plus) or lost (minus), rising from the point.
    void AddCheckNumber(eng::Vec2 at, int amount, bool good);
    // The hammer and its flash at the point.
    void addEffect(eng::Vec2 at);
    // The settlement panel with the total; the game closes kSettleShown after it has dropped in.
    void AddJiesuanUI();
    void CallBackJiesuan();

    void AddStartAni();
    void addStartAniDone();

    const char* ScreenName() const override { return "whack"; }
    std::string StateJson() const override;

    int GetTotal() const { return total; }
    bool IsRunning() const { return running; }
    bool IsSettled() const { return settled; }
    float GetElapsed() const { return clock.elapsed; }
    int GetStartStage() const { return startStage; }
    const std::vector<eng::RefPtr<DishuSprite>>& GetLoaches() const { return loaches; }
    const int (&GetHoles() const)[kHoles] { return holes; }

private:
    DaDiShuLayer() = default;

    void AddBackground();
    void AddUI();
    // Drops a loach: frees its hole, leaves the list and the scene.
    void RemoveLoach(DishuSprite* loach);
    // Shows the player's gold on the label.
    void ShowGold();

    int holes[kHoles] = {-1, -1, -1, -1, -1};  // picture kind per hole, -1 free
    float holeHeights[kHoles] = {};
    float holeWidths[kHoles] = {};
    std::vector<eng::RefPtr<DishuSprite>> loaches;  // live loaches in order of appearance
    rules::WhackClock clock;                         // elapsed seconds and the spawn timer
    float duration = rules::kWhackDuration;
    bool running = false;
    bool settled = false;  // the settlement has been shown: a second end only stops the timers
    bool closed = false;
    int total = 0;
    int startStage = 1;
    eng::LabelAtlas* goldLabel = nullptr;  // a child of the gold panel
    int skipSeconds = 0;
};

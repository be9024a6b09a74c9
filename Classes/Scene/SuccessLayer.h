// The win screen: pays the play when it is made, shows the caught loaches, the gold won and the
// trophy the collection cards fly to, and after five seconds hands over to the machine, the treasure
// chest or the whack-the-loach game.
#pragma once

#include "Rules/Machine.h"

#include <string>
#include <vector>

#include "Scene/ScreenState.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
class Scene;
class Sprite;
}  // namespace eng

// Pushed over the machine; pops itself. Takes no input. Main thread only.
class SuccessLayer : public eng::Layer, public ScreenState {
public:
    static constexpr int kHoles = 5;
    static constexpr float kCardDelay = 1;    // seconds from creation to the cards' flight
    static constexpr float kCloseAfter = 5;   // seconds of frames before the screen closes

    // A new scene (deferred release) holding the layer, or null when it could not be made. The arrays
    // hold five entries each and are read at once: the machine's holeSpecies, holeCaught and holeKind;
    // boxHole is 1..5 (0 none); boss: the layout held a boss loach.
    static eng::Scene* scene(int holeCount, const int* pictures, const int* caught, const int* kinds, int coinValue,
                             int boxHole, bool boss);
    // The layer (deferred release) after initLayer, or null when that failed.
    static SuccessLayer* CreatLayer(int holeCount, const int* pictures, const int* caught, const int* kinds,
                                    int coinValue, int boxHole, bool boss);
    // Pays the play into the stores and builds the screen; false when the base layer fails.
    bool initLayer(int holeCount, const int* pictures, const int* caught, const int* kinds, int coinValue,
                   int boxHole, bool boss);

    // Counts the time shown and closes the screen at kCloseAfter.
    void update(float dt) override;

    const char* ScreenName() const override { return "win"; }
    std::string StateJson() const override;

    int GetGold() const { return gold; }
    int GetCaughtCount() const { return caughtCount; }
    bool HasChest() const { return chest; }
    const std::vector<eng::RefPtr<eng::Sprite>>& GetCards() const { return cards; }

    // The exits that do not open the chest, for the chest too: counters changed and saved, the
    // running screen popped, and the whack-the-loach game pushed in its place when the exit asks for it.
    static void FollowExit(rules::WinExit exit);

private:
    SuccessLayer() = default;

    // The caught loach of hole i, wriggling in the hand's row.
    void niQiuAnimation(int picture, int i);
    // The victory pictures and the gold label.
    void succedAnimation();
    void rewardAnimation();
    // Sends a card of each caught loach to the trophy (kCardDelay after creation).
    void succedMoveToReward(float dt);
    void succedMoveToRewardPicWithNiQiuId(int picture, int j);
    // What follows the screen, once its time is up.
    void Close();

    int holeCount = 0;
    int pictures[kHoles] = {};
    eng::LabelTTF* goldLabel = nullptr;  // a child of the layer
    int gold = 0;
    std::vector<eng::RefPtr<eng::Sprite>> cards;  // retained here as well as by the layer
    int caught[kHoles] = {};
    int caughtCount = 0;
    float elapsed = 0;  // seconds since the screen was entered
    bool chest = false;
};

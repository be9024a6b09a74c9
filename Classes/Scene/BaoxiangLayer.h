// The treasure chest: the lid opens, a prize drawn from the zone's box odds is credited at once and
// pops out of the chest, and five seconds on the chest leads back to the machine or into the
// whack-the-loach game.
#pragma once

#include <string>

#include "Data/PublicTool.h"
#include "Scene/BackgroundLayer.h"
#include "Scene/ScreenState.h"
#include "engine/base/Geometry.h"

namespace eng {
class LayerColor;
class Scene;
class Sprite;
}  // namespace eng

// Pushed over the machine in the win screen's place; removes its own scene. Takes no input. Main
// thread only.
class BaoxiangLayer : public BackgroundLayer, public ScreenState {
public:
    static constexpr float kCloseAfter = 5;  // seconds of frames before the chest closes
    static constexpr float kStarsAfter = 1;  // seconds from AddUI to the stars

    // A new scene (deferred release) holding a new chest, whose prize is already credited; null
    // when it could not be made.
    static eng::Scene* scene();
    // Deferred-release, or null.
    static BaoxiangLayer* create();
    // The pond, the shade (still clear) and AddUI.
    bool init() override;
    // The first entry only: the shade's fade, the sound and the per-frame updates.
    void onEnter() override;

    // The cumulative weight of the current zone's entries 1..n.
    int GetBaoxiangProbability(int n);
    // The item tag of the current zone's entry i (from 1); 0 for none.
    int GetBaoxiangTag(int i);
    // Builds the chest and its prize: draws and credits it the first time only.
    void AddUI();
    // The three stars' sparkle.
    void AddStarAnimate(float dt);
    // Counts the time shown and closes the chest at kCloseAfter.
    void update(float dt) override;

    const char* ScreenName() const override { return "chest"; }
    std::string StateJson() const override;

    // The item won: tag 0 or -1 for none.
    const BOX_DATA_XML& GetPrize() const { return prize; }
    bool HasPrize() const { return prize.tag != 0 && prize.tag != -1; }
    float GetTimeLeft() const { return elapsed >= kCloseAfter ? 0 : kCloseAfter - elapsed; }

private:
    BaoxiangLayer() = default;

    // The draw, the luck record's stage and the credit with its save; once per chest.
    void DrawAndCredit();
    // The glow on the chest with the prize's picture in it.
    void ShowPrize(eng::Sprite* chest);
    // What follows the chest, once its time is up.
    void Close();

    float elapsed = 0;      // seconds since the per-frame updates began
    eng::Vec2 starPoint;    // where the star being placed goes
    eng::LayerColor* shade = nullptr;  // a child of the layer
    BOX_DATA_XML prize{0, 0, 0, 0, std::string()};
    bool built = false;     // AddUI has run
    bool credited = false;  // the prize is drawn and credited: never again for this chest
    bool entered = false;
    bool closed = false;
};

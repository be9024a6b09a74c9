// The collection book: the player's lines as a scrolling list, each with its five positions and the
// line's reward button, and the claim of a complete line's reward.
#pragma once

#include <string>
#include <vector>

#include "Scene/BackgroundLayer.h"
#include "Scene/ScreenState.h"

namespace eng {
class MenuItemSprite;
class Node;
class Ref;
class Scene;
class ScrollView;
}  // namespace eng

// Pushed over the machine; its return button (or the back key) pops it. Everything it shows comes
// from the collection store, read when the screen is made. Main thread only.
class RewardLayer : public BackgroundLayer, public ScreenState {
public:
    static constexpr int kPanelTag = 100;

    // A new scene (deferred release) holding a new book, or null when it could not be made.
    static eng::Scene* scene();
    // The book, built; deferred-release; null when the build fails.
    static RewardLayer* create();
    // The background, then AddUI and AddData; false when the base layer fails.
    bool init() override;

    // The panel, centred on the screen, and its return button.
    void AddUI();
    // The scroll view of the lines that have a reward, the highest line lowest.
    void AddData();

    // The return button: a click and back to the screen below.
    void menuCallback(eng::Ref* sender);
    // A line's reward button (its tag is the line): claims a complete, unclaimed line's reward once.
    void menuCallGotGold(eng::Ref* item);
    // The three kinds of claim; item is the pressed button, which gives way to the claimed picture.
    // Amount 0 does nothing.
    void GotGold(int amount, eng::Ref* item);
    void GotJianjuan(int amount, eng::Ref* item);
    void GotShoutao(int amount, eng::Ref* item);

    void keyBackClicked() override;

    const char* ScreenName() const override { return "book"; }
    // The rows from the lowest (the highest line shown) up: line, whether complete and claimed, whether the button shows, the caught
    // tags; and the list's scroll offset.
    std::string StateJson() const override;

    eng::ScrollView* GetScrollView() const { return scrollView; }

private:
    RewardLayer() = default;

    // The line's reward button and the picture in its place, in the row.
    void AddRewardButton(eng::Node* row, int line);
    // The five positions of the line, in the row.
    void AddPositions(eng::Node* row, int line);
    // The line of a pressed button, when it is complete and not yet claimed, after marking it claimed
    // and saving the collection; -1 (nothing changed) otherwise. The mark is saved before any credit,
    // so that no crash between the two saves can leave the line claimable again.
    int MarkClaimed(eng::Ref* item);
    // Hides the pressed button and shows the claimed picture of its line in its place.
    void ShowClaimed(eng::Ref* item);

    struct Row {
        int line;
        eng::MenuItemSprite* button;  // in the row; valid while the layer lives; null if it could not be made
    };
    std::vector<Row> rows;  // row k at index k
    eng::ScrollView* scrollView = nullptr;  // a child of the panel
};

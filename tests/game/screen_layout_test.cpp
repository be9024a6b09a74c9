// The other screens' layout rules against the positions the screens are designed for: arithmetic
// over picture sizes and the advert bar, so the numbers below can be checked by hand.
#include "Scene/Layout/BookLayout.h"
#include "Scene/Layout/ChestLayout.h"
#include "Scene/Layout/SettingsLayout.h"
#include "Scene/Layout/ShareLayout.h"
#include "Scene/Layout/TitleLayout.h"
#include "Scene/Layout/WhackLayout.h"
#include "Scene/Layout/WinLayout.h"

#include <gtest/gtest.h>

namespace {

using Layout::Point;
using Layout::Size;

// Compares with a tolerance of a few units in the last place, since products and thirds such as
// 1.2 x 40 or 140 / 3 are not exact in binary.
void expectAt(Point got, Point want) {
    EXPECT_DOUBLE_EQ(got.x, want.x);
    EXPECT_DOUBLE_EQ(got.y, want.y);
}

TEST(ScreenLayoutTest, TopCornerControlsDropWithTheAdvertBar) {
    namespace T = Layout::Title;
    const Size feedback = {40, 30}, claim = {150, 40}, button = {60, 36};
    // Runs once without an advert bar and once with one 50 high; each y below must fall by exactly
    // that amount.
    for (double a : {0.0, 50.0}) {
        SCOPED_TRACE(a);
        expectAt(T::credits(a), {270, 430 - a});
        expectAt(T::feedback(feedback, a), {270 - 48, 432 - a});  // 1.2 feedback widths left of credits
        expectAt(T::offerWall(feedback, a), {270 - 96, 432 - a});
        expectAt(T::claim(claim, a), {10, 480 - 40 - 10 - a});
        // Measured from the top of a 480 high screen: 480 - 36 - 10 is 434 without the bar and 384
        // with it.
        expectAt(Layout::Share::cancel(button, a), {10, 480 - 36 - 10 - a});
        expectAt(Layout::Share::send({70, 30}, button, a), {320 - 70 - 10, 480 - 36 - 10 - a});
        expectAt(Layout::Win::trophy({80, 90}, a), {10, 390 - a});
        // Here y is counted within the panel: 400 - 36 is 364, and the settings button below sits
        // 10 lower than its panel's top, 360 - 36 - 10 = 314.
        expectAt(Layout::Book::returnButton({300, 400}, button, a), {10, 364 - a});
        expectAt(Layout::Settings::back({280, 360}, button, a), {10, 314 - a});
    }
    // Whack-the-loach keeps no advert-bar margin.
    expectAt(Layout::Whack::skip(button), {5, 480 - 36 - 5});
    // The panel touches the top right corner: 320 - 110 and 480 - 30.
    expectAt(Layout::Whack::goldPanel({110, 30}), {210, 450});
}

TEST(ScreenLayoutTest, CountdownFieldsFollowEachOther) {
    // Each number field takes 28 and each colon 9, so the starts run 40, 68, 77, 105, 114.
    // Changing one width moves everything after it.
    const Layout::Title::Countdown c = Layout::Title::countdown();
    EXPECT_EQ(c.hours, 40);
    EXPECT_EQ(c.firstColon, 68);
    EXPECT_EQ(c.minutes, 77);
    EXPECT_EQ(c.secondColon, 105);
    EXPECT_EQ(c.seconds, 114);
}

TEST(ScreenLayoutTest, SettingsPairsAreMirroredInTheirPanel) {
    namespace St = Layout::Settings;
    struct Case {
        const char* panelName;
        Size panel;
        St::Modes modes;
        double patX;  // (panel width - 2 x pat width) / 3 + nudge
    };
    const Size pat = {70, 60}, shake = {66, 60};
    // The settings panel gives 140 / 3 + 8, about 54.67, and the chooser 120 / 3 + 5 = 45.
    for (const Case& c : {Case{"settings", {280, 360}, St::kSettingsModes, 140.0 / 3 + 8},
                          Case{"chooser", {260, 200}, St::kChooserModes, 120.0 / 3 + 5}}) {
        SCOPED_TRACE(c.panelName);
        const Point p = St::pat(c.panel, pat, c.modes), s = St::shake(c.panel, pat, shake, c.modes);
        EXPECT_DOUBLE_EQ(p.x, c.patX);
        EXPECT_EQ(p.y, c.modes.y);
        // The pictures differ in width, 70 against 66, so the mirroring is checked on the outer
        // edges and not on the x values.
        EXPECT_DOUBLE_EQ(c.panel.w - (s.x + shake.w), p.x);  // as far in from the right as pat from the left
        EXPECT_EQ(s.y, p.y);
    }
    const Size panel = {280, 360}, sound = {50, 40};
    expectAt(St::sound(panel, sound), {60, 240});
    // Music mirrors sound, with 60 left free at the right edge, so x is 166.
    expectAt(St::music(panel, sound, {54, 44}), {280 - 60 - 54, 240});
    expectAt(St::shareSina({60, 30}), {110, 115 - 20 - 30});
    expectAt(St::shareTencent({60, 30}), {110 + 60 + 30, 65});
}

TEST(ScreenLayoutTest, BookOpensOnItsFirstSevenLines) {
    namespace B = Layout::Book;
    struct Case {
        int rows;
        double offsetY;  // 7 x R - rows x R - 25
    };
    // With rows 40 high, ten rows give 280 - 400 - 25 = -145, and three give 280 - 120 - 25 = 135.
    for (const Case c : {Case{7, -25}, Case{10, -25 - 3 * 40.0}, Case{3, 4 * 40.0 - 25}}) {
        SCOPED_TRACE(c.rows);
        expectAt(B::openingOffset(40, c.rows), {0, c.offsetY});
    }
    expectAt(B::card(0, {44, 40}), {10, 3});
    // Cards advance by their width plus 4, so the fifth starts at 4 x 48 + 10 = 202.
    expectAt(B::card(4, {44, 40}), {4 * 48 + 10, 3});
    expectAt(B::rewardButton({300, 46}, {60, 30}), {270, 23});
    EXPECT_DOUBLE_EQ(B::view({300, 400}).h, 305);
}

TEST(ScreenLayoutTest, WhackHolesRestLowerThanTheMachinesAndIgnoreNonHoles) {
    const Layout::Rect strip = {0, 100, 320, 80};
    const Size loach = {40, 90};
    for (int hole = 0; hole < Layout::Machine::kHoleCount; ++hole) {
        SCOPED_TRACE(hole);
        const Point machine = Layout::Machine::holePosition(hole, strip, loach);
        const Point whack = Layout::Whack::holePosition(hole, strip, loach);
        EXPECT_DOUBLE_EQ(whack.x, machine.x);
        // The strip's top is at 100 + 80 = 180, so a loach 90 high rests at 70, whichever hole it
        // is in.
        EXPECT_DOUBLE_EQ(whack.y, 180 - 90 - 20);  // its top 20 under the strip's top
    }
    // The nearest indexes outside the valid holes give the origin instead of a position computed
    // from a bad index.
    for (int notHole : {-1, 5}) expectAt(Layout::Whack::holePosition(notHole, strip, loach), {0, 0});
}

TEST(ScreenLayoutTest, CentredPiecesAndCardsFollowTheScreen) {
    expectAt(Layout::Chest::title(), {160, 390});
    expectAt(Layout::Chest::star(2), {160, 260});
    expectAt(Layout::Chest::prize({120, 100}), {45, 45});
    expectAt(Layout::Win::goldLabel({320, 200}), {160, 85});
    expectAt(Layout::Win::caught(3), {115, 100});
    expectAt(Layout::Win::cardStart(), {140, 200});
    expectAt(Layout::Share::frame(50), {160, 190});
    // For the same argument, the text box stands 100 above the frame.
    expectAt(Layout::Share::textBox(50), {160, 290});
}

}  // namespace

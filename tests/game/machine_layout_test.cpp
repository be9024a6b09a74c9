// The machine's layout rules against the positions the screen is designed for: pure arithmetic over
// picture sizes, so any size works and the numbers below can be checked by hand.
#include "Scene/Layout/MachineLayout.h"

#include <gtest/gtest.h>

namespace {

namespace M = Layout::Machine;
using Layout::Point;
using Layout::Rect;
using Layout::Size;

constexpr double kW = 320, kH = 480;

M::Sizes sampleSizes() {
    M::Sizes s;
    s.back = {42, 48};
    s.collection = {42, 50};
    s.glove = {44, 40};
    s.exchange = {44, 40};
    s.grab = {100, 120};
    s.startMark = {60, 20};
    s.changeHand = {50, 40};
    s.pat = {260, 90};
    s.goldPanel = {110, 30};
    s.countdownPanel = {50, 26};
    s.levelMark = {30, 20};
    s.expBack = {120, 10};
    s.titleBadge = {80, 40};
    return s;
}

TEST(MachineLayoutTest, ControlsFollowTheBackButtonAndTheAdvertBar) {
    const M::Sizes s = sampleSizes();
    struct Case {
        double adBar;
        double backY;  // H - back height - (ad bar + 5)
    };
    for (const Case c : {Case{0, 480 - 48 - 5}, Case{50, 480 - 48 - 55}}) {
        SCOPED_TRACE(c.adBar);
        const M::Places p = M::place(s, c.adBar);
        const double row = c.backY + 24;  // the back button's middle
        EXPECT_DOUBLE_EQ(M::topRow(s, c.adBar), row);
        EXPECT_EQ(p.back.x, 5);
        EXPECT_DOUBLE_EQ(p.back.y, c.backY);
        EXPECT_DOUBLE_EQ(p.collection.y, c.backY - 60);
        EXPECT_DOUBLE_EQ(p.glove.y, c.backY - 105);
        EXPECT_DOUBLE_EQ(p.exchange.y, c.backY - 150);
        EXPECT_EQ(p.collection.x, 5);
        EXPECT_EQ(p.exchange.x, 5);
        // Only the change-hand button of the lower controls moves with the advert bar.
        EXPECT_DOUBLE_EQ(p.changeHand.x, kW - 50 - 5);
        EXPECT_DOUBLE_EQ(p.changeHand.y, 100 - (c.adBar + 5));
        EXPECT_DOUBLE_EQ(p.grab.x, kW - 100);
        EXPECT_EQ(p.grab.y, 80);
        EXPECT_DOUBLE_EQ(p.pat.x, (kW - 260) / 2);
        EXPECT_EQ(p.pat.y, 0);
        // The top bar is centred on the back button's row.
        EXPECT_DOUBLE_EQ(p.goldPanel.y + 15, row);
        EXPECT_DOUBLE_EQ(p.countdownPanel.y + 13, row);
        EXPECT_DOUBLE_EQ(p.levelMark.y, row - 10);
        EXPECT_DOUBLE_EQ(p.levelNumber.y, row - 10);
        EXPECT_DOUBLE_EQ(p.expBack.y, row - 10 - 5);
        EXPECT_DOUBLE_EQ(p.expFill.y, p.expBack.y);
        EXPECT_DOUBLE_EQ(p.titleBadge.y, row - 40 * 0.25);
    }
}

TEST(MachineLayoutTest, TopRightPanelsSitSideBySideLeftOfTheCornerSlot) {
    const M::Sizes s = sampleSizes();
    const M::Places p = M::place(s, 0);
    const Rect gold = Layout::bounds(p.goldPanel, s.goldPanel);
    const Rect countdown = Layout::bounds(p.countdownPanel, s.countdownPanel);
    const Rect badge = Layout::bounds(p.titleBadge, s.titleBadge, {}, M::kTitleBadgeScale);
    EXPECT_DOUBLE_EQ(gold.x + gold.w, kW - 5 - M::kCornerSlot - 5);
    EXPECT_DOUBLE_EQ(countdown.x + countdown.w, gold.x);
    EXPECT_DOUBLE_EQ(badge.x + badge.w, countdown.x);
    EXPECT_DOUBLE_EQ(badge.w, 40);
    // Numbers inside their parents.
    EXPECT_DOUBLE_EQ(p.goldNumber.x, 25);
    EXPECT_DOUBLE_EQ(p.goldNumber.y, 15 - 5.5);
    EXPECT_DOUBLE_EQ(p.countdownNumber.x, (50 - 22) / 2.0);  // two 11-point digits, centred
    EXPECT_DOUBLE_EQ(p.countdownNumber.y, (26 - 11) / 2.0);
    EXPECT_DOUBLE_EQ(p.startMark.x, (100 - 60) / 2.0);
    EXPECT_EQ(p.gloveCount.x, 25);
    EXPECT_EQ(p.ticketCount.y, 0);
}

TEST(MachineLayoutTest, HolesRestTenPointsBelowTheirStripsTopAcrossTheRow) {
    // Strips 320 wide: loaches centred at 160 (back), 80 (left) and 320 / 1.3 (right).
    const std::array<double, 4> heights = {150, 130, 120, 200};
    const std::array<double, 4> y = M::stripBottoms(heights);
    EXPECT_EQ(y[0], 0);
    EXPECT_DOUBLE_EQ(y[1], 150 - 16.5);
    EXPECT_DOUBLE_EQ(y[2], y[1] + 130 - 16.5);
    EXPECT_DOUBLE_EQ(y[3], y[2] + 120 - 16.5);
    const Size loach = {40, 90};
    struct Case {
        int hole;
        int strip;  // index in kStrips
        double centre;
    };
    for (const Case c : {Case{0, 2, 160}, Case{1, 1, 80}, Case{2, 1, 320 / 1.3}, Case{3, 0, 80}, Case{4, 0, 320 / 1.3}}) {
        SCOPED_TRACE(c.hole);
        EXPECT_EQ(M::kHoles[c.hole].stripTag, M::kStrips[c.strip].tag);
        const Rect strip = {0, y[c.strip], kW, heights[c.strip]};
        const Point at = M::holePosition(c.hole, strip, loach);
        EXPECT_DOUBLE_EQ(at.x + loach.w / 2, c.centre);
        EXPECT_DOUBLE_EQ(at.y + loach.h, strip.y + strip.h - 10);
    }
    // A strip that does not start at the origin moves its loaches with it.
    const Point shifted = M::holePosition(1, {320, 100, kW, 130}, loach);
    EXPECT_DOUBLE_EQ(shifted.x, 320 + 80 - 20);
    EXPECT_DOUBLE_EQ(shifted.y, 100 + 130 - 90 - 10);
    for (int notAHole : {-1, 5, 99}) {
        const Point none = M::holePosition(notAHole, {0, 0, kW, 130}, loach);
        EXPECT_EQ(none.x, 0);
        EXPECT_EQ(none.y, 0);
    }
    // Back row behind the middle row behind the front row.
    EXPECT_LT(M::kHoles[0].z, M::kHoles[1].z);
    EXPECT_EQ(M::kHoles[1].z, M::kHoles[2].z);
    EXPECT_LT(M::kHoles[2].z, M::kHoles[3].z);
}

TEST(MachineLayoutTest, HeldLoachesFanOutFromTheHandsMiddle) {
    const Size loach = {60, 80};
    const double cx = (kW - 60) / 2;
    const Point want[] = {{cx - 20, 200}, {cx - 10, 198}, {cx, 196}, {cx + 10, 194}, {cx + 20, 192}};
    for (int hole = 0; hole < M::kHoleCount; ++hole) {
        SCOPED_TRACE(hole);
        const Point at = M::heldLoach(hole, loach);
        EXPECT_DOUBLE_EQ(at.x, want[hole].x);
        EXPECT_DOUBLE_EQ(at.y, want[hole].y);
    }
    EXPECT_DOUBLE_EQ(M::hand({110, 300}).x, (kW - 110) / 2);
}

TEST(MachineLayoutTest, GuidesAndBannerPieces) {
    EXPECT_DOUBLE_EQ(M::grabGuide({100, 60}).x, kW - 100 - 30);
    EXPECT_EQ(M::grabGuide({100, 60}).y, 120);
    const Point glove = M::gloveGuide({5, 300}, {170, 70});
    EXPECT_EQ(glove.x, 5);
    EXPECT_EQ(glove.y, 300 + 35);
    const Rect target = M::coinGuideTarget({40, 90});
    EXPECT_EQ(target.x, 20);
    EXPECT_EQ(target.y, 0);
    EXPECT_EQ(target.w, 40);
    EXPECT_EQ(target.h, 90);
    // The banner waits just above the screen, its bottom edge on the top one.
    const Size banner = {280, 160};
    EXPECT_DOUBLE_EQ(Layout::bounds(M::Banner::hidden(banner), banner, {0.5, 0.5}).y, kH);
    EXPECT_DOUBLE_EQ(Layout::bounds(M::Banner::frame(banner, {120, 50}), {120, 50}, {0.5, 0.5}).y, 10);
}

TEST(MachineLayoutTest, BoundsFollowAnchorAndScale) {
    const Rect r = Layout::bounds({100, 50}, {40, 20}, {0.5, 0.5}, 0.5);
    EXPECT_EQ(r.x, 90);
    EXPECT_EQ(r.y, 45);
    EXPECT_EQ(r.w, 20);
    EXPECT_EQ(r.h, 10);
    const Point c = Layout::centredIn({50, 26}, {22, 11});
    EXPECT_EQ(c.x, 14);
    EXPECT_EQ(c.y, 7.5);
}

}  // namespace

// Where the catching machine puts its controls: the side column, the top bar, the grab and pat
// buttons, the coin slot, the pond strips and the holes, the first-play guides, the grab hand and
// the new-title banner. Positions that depend on a picture's size are rules over the sizes the
// sheets give (`place`, `holePosition`, ...); the machine scene and the package generator's checks
// and mock-ups all read them here, so they cannot drift apart.
#pragma once

#include "Scene/Layout/Geometry.h"

#include <array>
#include <cstddef>

namespace Layout::Machine {

// Pictures whose sizes place the controls: the normal ones (the pressed and disabled pictures of a
// button share its size).
namespace Picture {
inline constexpr const char* kBack = "niqiu_youxi_7.png";
inline constexpr const char* kCollection = "niqiu_youxi_5.png";
inline constexpr const char* kGlove = "ui_shoutao_01.png";
inline constexpr const char* kExchange = "ui_duihuan.png";
inline constexpr const char* kGrabSuffix = "_niqiu_youxi_02_1.png";  // after the hand's name
inline constexpr const char* kStartMark = "chengjing_kaishi.png";
inline constexpr const char* kChangeHand = "ui_huanshou_01.png";
inline constexpr const char* kPat = "niqiu_youxi_22.png";
inline constexpr const char* kGoldPanel = "niqiu_youxi_19.png";
inline constexpr const char* kCountdownPanel = "niqiu_youxi_24.png";
inline constexpr const char* kLevelMark = "ui_dengji_LV.png";
inline constexpr const char* kExpBack = "ui_jinyantiao_01.png";
inline constexpr const char* kExpFill = "ui_jinyantiao_02.png";
inline constexpr const char* kTitleBadge = "ui_chenghao_L%d.png";  // title picture number
inline constexpr const char* kBubbles = "changjing_qipao_01.png";
inline constexpr const char* kCoinButton = "ui_toubikou-01.png";
inline constexpr const char* kSlot = "ui_toubikou-01.png";
inline constexpr const char* kCoin = "ui_jinbi.png";
inline constexpr const char* kSlotFront = "ui_toubikou-03.png";
inline constexpr const char* kCoinSign = "chengjing_toubi.png";
inline constexpr const char* kCoinGuide = "ui_xinshou_01.png";
inline constexpr const char* kGrabGuide = "ui_xinshou_03.png";
inline constexpr const char* kGloveGuide = "ui_xinshou_04.png";
}  // namespace Picture

// Character-map numbers: sheet, cell and drawing scale.
struct Number {
    const char* sheet;
    Size cell;
    double scale;
};
inline constexpr Number kGloveCount = {"ui_shoutao_number.png", {12, 13}, 0.8};
inline constexpr Number kTicketCount = {"ui_duihuan_number.png", {13, 14}, 0.8};
inline constexpr Number kGoldNumber = {"ui_gold_number.png", {11, 11}, 1};
inline constexpr Number kLevelNumber = {"ui_dengji_number.png", {17, 18}, 0.8};
inline constexpr int kCountdownDigits = 2;  // "%02d" of the seconds left

// Anchors and scales that differ from the lower-left corner and full size.
inline constexpr Point kExpBarAnchor = {0, 0.5};
inline constexpr double kLevelMarkScale = 0.8;
inline constexpr double kTitleBadgeScale = 0.5;

// The margin above the top controls: the host's advert bar plus this.
inline constexpr double kTopMargin = 5;
// Width of the free slot in the top-right corner, right of the gold panel.
inline constexpr double kCornerSlot = 24;
// Gap between the screen edge and the slot, and between the slot and the gold panel.
inline constexpr double kCornerGap = 5;
inline constexpr double kBackX = 5;
// The side column under the back button: how far below it each button starts.
inline constexpr double kCollectionBelowBack = 60, kGloveBelowBack = 105, kExchangeBelowBack = 150;
// Numbers on the glove and exchange buttons, and in the gold panel (y from the panel's middle).
inline constexpr Point kCountOnButton = {25, 0};
inline constexpr double kGoldNumberX = 25, kGoldNumberBelowMiddle = 5.5;
inline constexpr double kLevelMarkX = 50, kLevelNumberX = 70, kExpBackX = 50, kExpFillX = 55;
// The grab button stands at this height until its bob first runs, then alternates between the two.
inline constexpr double kGrabStartY = 80;
inline constexpr double kGrabBobLow = 0, kGrabBobHigh = 5;
inline constexpr double kChangeHandRightGap = 5, kChangeHandY = 100;  // y before the top margin is taken off

// Draw orders and tags other parts rely on.
inline constexpr int kSceneryZ = -10, kOldSceneryZ = -11;
inline constexpr int kGrabMenuZ = 8, kMenuZ = 1, kMenuTag = 1, kCoinSlotZ = 10, kBubblesZ = 1;
inline constexpr int kGrabButtonTag = 101, kStartMarkZ = 1, kCountZ = 10;
inline constexpr int kTitleBadgeTag = 8001, kExpBackZ = 0, kExpFillZ = 1;
inline constexpr Point kBubbles = {0, 0};

// Sizes of the pictures the controls show, unscaled, as the sheets give them.
struct Sizes {
    Size back, collection, glove, exchange;
    Size grab, startMark, changeHand, pat;
    Size goldPanel, countdownPanel, levelMark, expBack, titleBadge;
};

// Node positions, for each node's own anchor and scale, in its parent: the machine, except where
// noted. Menus sit at (0, 0), so their buttons' positions are the machine's.
struct Places {
    Point back, collection, glove, exchange;
    Point gloveCount, ticketCount;  // in the glove and exchange buttons
    Point grab;                     // before its bob first runs
    Point startMark;                // in the grab button
    Point changeHand, pat;
    Point goldPanel, goldNumber;            // the number in the panel
    Point countdownPanel, countdownNumber;  // the number in the panel
    Point levelMark, levelNumber;
    Point expBack, expFill;  // anchored at kExpBarAnchor
    Point titleBadge;        // drawn at kTitleBadgeScale
};

// The middle of the back button's row, which the whole top bar is centred on.
constexpr double topRow(const Sizes& s, double adBarHeight, Size screen = kScreen) {
    return screen.h - s.back.h - (adBarHeight + kTopMargin) + s.back.h / 2;
}

constexpr Places place(const Sizes& s, double adBarHeight, Size screen = kScreen) {
    const double m = adBarHeight + kTopMargin;
    const double W = screen.w, H = screen.h;
    Places p;
    p.back = {kBackX, H - s.back.h - m};
    const double bx = p.back.x, by = p.back.y, row = by + s.back.h / 2;
    p.collection = {bx, by - kCollectionBelowBack};
    p.glove = {bx, by - kGloveBelowBack};
    p.exchange = {bx, by - kExchangeBelowBack};
    p.gloveCount = kCountOnButton;
    p.ticketCount = kCountOnButton;
    p.grab = {W - s.grab.w, kGrabStartY};
    p.startMark = {(s.grab.w - s.startMark.w) / 2, 0};
    p.changeHand = {W - s.changeHand.w - kChangeHandRightGap, kChangeHandY - m};
    p.pat = {(W - s.pat.w) / 2, 0};
    p.goldPanel = {W - kCornerGap - kCornerSlot - kCornerGap - s.goldPanel.w, row - s.goldPanel.h / 2};
    p.goldNumber = {kGoldNumberX, s.goldPanel.h / 2 - kGoldNumberBelowMiddle};
    p.countdownPanel = {p.goldPanel.x - s.countdownPanel.w, row - s.countdownPanel.h / 2};
    p.countdownNumber = centredIn(s.countdownPanel, {kCountdownDigits * kGoldNumber.cell.w, kGoldNumber.cell.h});
    p.levelMark = {kLevelMarkX, row - s.levelMark.h / 2};
    p.levelNumber = {kLevelNumberX, row - s.levelMark.h / 2};
    p.expBack = {kExpBackX, row - s.levelMark.h / 2 - s.expBack.h / 2};
    p.expFill = {kExpFillX, p.expBack.y};
    p.titleBadge = {p.countdownPanel.x - s.titleBadge.w * kTitleBadgeScale, row - s.titleBadge.h * 0.25};
    return p;
}

// The coin slot layer (at (0, 0) in the machine, bobbing by kBob) and its children.
namespace CoinSlot {
inline constexpr Point kMenu = {20, 0};  // the coin button stands at (0, 0) in it
inline constexpr Point kSlot = {20, 0};
// The falling coin starts at kCoinStart, then runs to kCoinLow and kCoinHigh, forever.
inline constexpr Point kCoinStart = {38, 100}, kCoinLow = {38, 20}, kCoinHigh = {38, 80};
inline constexpr Point kFront = {47, 12};
inline constexpr Point kSign = {10, 35};
inline constexpr double kBob = 5;
inline constexpr int kButtonZ = 1, kSlotZ = 1, kCoinZ = 2, kFrontZ = 3, kSignZ = 3;
}  // namespace CoinSlot

// The pond: four strips from the bottom up, each overlapping the one below and drawn behind it.
struct Strip {
    const char* picture;  // format, filled with the scenery's name
    int tag;
    int z;
};
inline constexpr std::array<Strip, 4> kStrips = {{{"background_%s04.png", 1000, 0},
                                                  {"background_%s03.png", 1001, -2},
                                                  {"background_%s02.png", 1002, -4},
                                                  {"background_%s01.png", 1003, -6}}};
inline constexpr double kStripOverlap = 16.5;

// Bottom edges of the strips, bottom one first, from their heights in the same order.
constexpr std::array<double, 4> stripBottoms(const std::array<double, 4>& heights) {
    std::array<double, 4> y = {0, 0, 0, 0};
    for (std::size_t i = 1; i < y.size(); ++i) y[i] = y[i - 1] + heights[i - 1] - kStripOverlap;
    return y;
}

// The five holes: back row (0), middle row (1, 2), front row (3, 4). A loach rests with its
// top edge kBelowStripTop under its strip's top, centred at the strip's width divided by `across`.
struct Hole {
    int stripTag;
    double across;
    int z;
};
inline constexpr int kHoleCount = 5;
inline constexpr std::array<Hole, kHoleCount> kHoles = {
    {{1002, 2, -5}, {1001, 4, -3}, {1001, 1.3, -3}, {1000, 4, -1}, {1000, 1.3, -1}}};
inline constexpr double kBelowStripTop = 10;

// Resting position (lower-left corner) of a hole's loach, given its strip's box and the loach's
// idle size; (0, 0) for a number that is no hole.
constexpr Point holePosition(int hole, Rect strip, Size loach) {
    if (hole < 0 || hole >= kHoleCount) return {};
    const Hole& h = kHoles[static_cast<std::size_t>(hole)];
    return {strip.x + strip.w / h.across - loach.w / 2, strip.y + strip.h - loach.h - kBelowStripTop};
}

// A loach's motion over its resting point, and what it wears (positions on the idle sprite).
inline constexpr double kIdleLow = 60, kIdleHigh = 70;  // it bobs between these heights
inline constexpr double kJumpRise = 190;                // jumped out, and where the drop starts back
inline constexpr double kDropStart = 120;               // the drop sprite waits this high
inline constexpr double kBossRaise = 80;                // a boss rests this much higher
inline constexpr int kBadgeZ = 99, kCrownZ = 1, kBoxZ = 1;
constexpr Point badgeOn(Size idle) { return {0, idle.h - 20}; }
constexpr Point crownOn(Size idle, Size crown) { return {idle.w / 2 - crown.w / 2, idle.h - 10}; }
constexpr Point boxOn(Size idle, Size box) { return {idle.w / 2 - box.w / 2, idle.h}; }

// First-play guides (anchor (0, 0)); the coin steps' shade targets the coin button.
inline constexpr Point kCoinGuide = {30, 120};
inline constexpr double kGrabGuideRightGap = 30, kGrabGuideY = 120;
constexpr Point grabGuide(Size guide, Size screen = kScreen) { return {screen.w - guide.w - kGrabGuideRightGap, kGrabGuideY}; }
constexpr Point gloveGuide(Point gloveButton, Size guide) { return {gloveButton.x, gloveButton.y + guide.h / 2}; }
constexpr Rect coinGuideTarget(Size coinButton) { return {CoinSlot::kMenu.x, CoinSlot::kMenu.y, coinButton.w, coinButton.h}; }

// The grab hand (both parts at one place; the annoyed hand after a failure too) and the loaches it
// holds, fanning 10 points right and 2 points down per hole from (hand's middle - 20, 200).
constexpr Point hand(Size part, Size screen = kScreen) { return {(screen.w - part.w) / 2, 0}; }
constexpr Point heldLoach(int hole, Size loach, Size screen = kScreen) {
    return {(screen.w - loach.w) / 2 - 20 + 10 * hole, 200.0 - 2 * hole};
}
inline constexpr int kHandUpZ = 10, kHandDownZ = 12, kHeldZ = 11, kFailHandZ = 11;
inline constexpr int kHandUpTag = 1001, kHandDownTag = 1002;

// The new-title banner, centre anchors: it drops from just above the screen to its middle.
namespace Banner {
constexpr Point hidden(Size banner, Size screen = kScreen) { return {screen.w / 2, screen.h + banner.h / 2}; }
constexpr Point shown(Size screen = kScreen) { return {screen.w / 2, screen.h / 2}; }
constexpr Point heading(Size banner, Size picture) { return {banner.w / 2, banner.h - picture.h}; }
constexpr Point frame(Size banner, Size picture) { return {banner.w / 2, picture.h / 2 + 10}; }
constexpr Point title(Size frameSize) { return {frameSize.w / 2, frameSize.h / 2}; }
constexpr Point leftStar() { return {10, 20}; }
constexpr Point rightStar(Size headingSize) { return {headingSize.w - 10, headingSize.h - 20}; }
inline constexpr int kTag = 9001, kZ = 17;
}  // namespace Banner

}  // namespace Layout::Machine

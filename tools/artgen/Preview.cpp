// Screen mock-ups: the machine at rest and while grabbing, the title screen, the zone map, the book
// and the win screen, drawn with the layout rules the screens use (no advert bar).
#include "Preview.h"

#include "Check.h"
#include "Scene/Layout/BookLayout.h"
#include "Scene/Layout/ChestLayout.h"
#include "Scene/Layout/MachineLayout.h"
#include "Scene/Layout/SettingsLayout.h"
#include "Scene/Layout/WhackLayout.h"
#include "Scene/Layout/WinLayout.h"
#include "Scene/Layout/TitleLayout.h"
#include "Scene/Layout/ZoneLayout.h"
#include "art/Art.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

namespace M = Layout::Machine;
namespace P = Layout::Machine::Picture;
const double W = Layout::kScreen.w, H = Layout::kScreen.h, S = 2;  // points, pixels per point

// One canvas for one mock-up. Frames are looked up by name and painted straight from the
// catalogue, not read from written sheets. Positions are given in points with y up and turned into
// cairo's y-down space inside each drawing method. The catalogue is held by reference, so it must
// outlive the Mock.
class Mock {
public:
    explicit Mock(const Catalog& c) : c_(c) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(W * S), int(H * S));
        cr_ = cairo_create(surface_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
        // Scaling comes last in the set-up, so all later drawing is in points while the surface
        // has S pixels for each of them.
        cairo_scale(cr_, S, S);
    }
    ~Mock() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // An unknown name measures 0 and is not recorded here. The layout is then worked out with a
    // zero size, and the name is reported once put() tries to draw it.
    double w(const std::string& n) const { return frameOf(n) ? frameOf(n)->w : 0; }
    double h(const std::string& n) const { return frameOf(n) ? frameOf(n)->h : 0; }
    Layout::Size size(const std::string& n) const { return {w(n), h(n)}; }
    // Draws a frame with its anchor (ax, ay) at (x, y) in screen points (y up), scaled.
    void put(const std::string& n, Layout::Point at, Layout::Point anchor = {}, double scale = 1) {
        put(n, at.x, at.y, anchor.x, anchor.y, scale);
    }
    void put(const std::string& n, double x, double y, double ax = 0, double ay = 0, double scale = 1, double alpha = 1) {
        const FrameSpec* f = frameOf(n);
        if (!f) {
            // The name is kept and drawing goes on, so write() can list all the absent frames of a
            // screen in one message.
            missing_ += n + " ";
            return;
        }
        double fw = f->w * scale, fh = f->h * scale;
        // The anchor is a fraction of the scaled size. A 100x32 frame put at (160, 200) with
        // anchor (0.5, 0.5) has its left edge at 110 and its bottom at 184.
        double left = x - ax * fw, bottom = y - ay * fh;
        cairo_save(cr_);
        // Cairo measures down from the top, so the origin goes to the frame's upper edge, which
        // lies bottom + fh above the screen's lower edge.
        cairo_translate(cr_, left, H - bottom - fh);
        cairo_scale(cr_, scale, scale);
        // A faded frame is painted into a group first, so its overlapping shapes fade as one
        // picture instead of showing through each other.
        if (alpha < 1) cairo_push_group(cr_);
        cairo_rectangle(cr_, 0, 0, f->w, f->h);
        // Ink outside the frame's own rectangle is cut off, so a painter cannot spill onto its
        // neighbours. When a group is used, the clip ends with it.
        cairo_clip(cr_);
        f->paint(cr_, f->w, f->h);
        if (alpha < 1) {
            cairo_pop_group_to_source(cr_);
            cairo_paint_with_alpha(cr_, alpha);
        }
        cairo_restore(cr_);
    }
    // A char-map label with its lower-left corner at (x, y), optionally tinted.
    void number(const M::Number& n, const std::string& text, Layout::Point at, const Rgb* tint) {
        number(n.sheet, text, at.x, at.y, n.scale, tint);
    }
    // Draws one cell per byte at a fixed advance, so the text must consist of single-byte
    // characters. An unknown file draws nothing and, unlike in put(), is not recorded for write().
    void number(const std::string& file, const std::string& text, double x, double y, double scale, const Rgb* tint) {
        const CharMapSpec* m = nullptr;
        for (const CharMapSpec& cm : c_.charMaps())
            if (cm.file == file) m = &cm;
        if (!m) return;
        for (size_t i = 0; i < text.size(); ++i) {
            cairo_save(cr_);
            // The advance is the scaled cell width: with cells 12 wide at scale 0.5, the third
            // character starts 12 points after x. The y term turns the lower-left corner into the
            // cell's top edge.
            cairo_translate(cr_, x + i * m->cellW * scale, H - y - m->cellH * scale);
            cairo_scale(cr_, scale, scale);
            // The glyph is captured as a pattern first, because the tint needs its coverage rather
            // than its colours.
            cairo_push_group(cr_);
            m->paint(cr_, text[i], m->cellW, m->cellH);
            cairo_pattern_t* glyph = cairo_pop_group(cr_);
            if (tint) {
                setColor(cr_, *tint);
                // The glyph's alpha acts as a stencil for the tint, so whatever colours the
                // painter used are lost; only the shape and its soft edges stay.
                cairo_mask(cr_, glyph);
            } else {
                cairo_set_source(cr_, glyph);
                cairo_paint(cr_);
            }
            cairo_pattern_destroy(glyph);
            cairo_restore(cr_);
        }
    }
    void text(const std::string& t, double x, double y, const TextStyle& st) { drawText(cr_, t, x, H - y, st); }
    cairo_surface_t* surface() {
        // Pending drawing has to reach the surface before another context uses it as a source, as
        // sceneries() does.
        cairo_surface_flush(surface_);
        return surface_;
    }
    // Darkens all that has been drawn so far, so it must be called after the backdrop and before
    // the parts that should stay bright.
    void shade(double alpha) {
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_set_source_rgba(cr_, 0, 0, 0, alpha);
        cairo_paint(cr_);
        cairo_restore(cr_);
    }
    bool write(const std::string& path, std::string* error) {
        // A screen with absent frames is refused and leaves no picture, rather than one with
        // unnoticed gaps.
        if (!missing_.empty()) {
            *error = "preview " + path + " misses frames: " + missing_;
            return false;
        }
        cairo_surface_flush(surface_);
        if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            *error = "cannot write " + path;
            return false;
        }
        return true;
    }

private:
    const FrameSpec* frameOf(const std::string& n) const { return c_.find(n, nullptr); }
    const Catalog& c_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::string missing_;
};

// Fills in one or two numbers. A format with a single %d ignores b, and a result longer than 95
// characters is cut.
std::string fmt(const char* f, int a, int b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

const Rgb kRed = pal::darkRed;
// Loaches are drawn half-way up their idle bob.
const double kMidBob = (M::kIdleLow + M::kIdleHigh) / 2;

struct Pond {
    std::array<double, 4> y;  // strip bottoms, in the order of M::kStrips (front strip first)
};

// The strip's picture is a format that takes the scenery name. Strip 0 is the front one.
std::string stripName(const std::string& scenery, int strip) {
    char buf[96];
    std::snprintf(buf, sizeof buf, M::kStrips[strip].picture, scenery.c_str());
    return buf;
}

// The strips from the back one to the front one, with the loaches drawn between them; returns the
// strip positions. The machine's overlap places its holes; the other screens stack their own.
Pond pond(Mock& m, const std::string& s, double overlap, const int pictures[5], double rise) {
    // A null list or an entry of 0 or less leaves a hole empty. The rise is added to the position
    // the machine's layout gives for the hole.
    Pond p;
    std::array<double, 4> heights;
    for (int k = 0; k < 4; ++k) heights[k] = m.h(stripName(s, k));
    p.y[0] = 0;
    // Each strip starts where the one in front of it ends, less the overlap. With strips 100 high
    // and an overlap of 16, the bottoms are 0, 84, 168 and 252.
    for (int k = 1; k < 4; ++k) p.y[k] = p.y[k - 1] + heights[k - 1] - overlap;
    auto hole = [&](int i) {
        if (!pictures || pictures[i] <= 0) return;
        std::string idle = fmt("daiji_%d_1.png", pictures[i]);
        // Subtracting the front strip's tag turns a tag into an index, which holds as long as the
        // tags run on in the order of M::kStrips.
        int st = M::kHoles[i].stripTag - M::kStrips[0].tag;
        Layout::Point at = M::holePosition(i, {0, p.y[st], m.w(stripName(s, st)), heights[st]}, m.size(idle));
        at.y += rise;
        m.put(idle, at);
        if (rise < M::kIdleLow) return;  // whack-the-loach shows bare loaches
        const Layout::Size loach = m.size(idle);
        // Badge, crown and box positions are relative to the loach's lower-left corner, so they
        // move with the rise already added to it.
        auto on = [&](Layout::Point q) { return Layout::Point{at.x + q.x, at.y + q.y}; };
        // Gives the holes 0 to 4 the badges 4, 11, 18, 25 and 32: all different and inside 1 to
        // 50.
        m.put(fmt("niqiu_Nu%02d.png", (i * 7 + 3) % 50 + 1), on(M::badgeOn(loach)));
        if (pictures[i] > 30) m.put("huangguan_01.png", on(M::crownOn(loach, m.size("huangguan_01.png"))));
        if (i == 3) m.put("ui_touding_xiangzi.png", on(M::boxOn(loach, m.size("ui_touding_xiangzi.png"))));
    };
    // Painting runs from the back to the front. After strip k come the loaches of strip k - 1, and
    // the next round paints that strip over their lower parts, so they seem to stand in its holes.
    // At k = 0 no loach follows. A hole on strip 3 would never be reached, so holes must belong to
    // strips 0 to 2.
    for (int k = 3; k >= 0; --k) {
        m.put(stripName(s, k), 0, p.y[k]);
        for (int i = 0; i < M::kHoleCount; ++i)
            if (M::kHoles[i].stripTag - M::kStrips[0].tag == k - 1) hole(i);
    }
    return p;
}

// The machine's top bar and side column, coin slot and, once a coin is in, the grab buttons.
void machineHud(Mock& m, bool loaded) {
    // Adds the controls over a finished pond. The sizes are measured first, M::place works out all
    // positions from them, and the rest only draws.
    const std::string grab = std::string("normal") + P::kGrabSuffix, badge = fmt(P::kTitleBadge, 3);
    // Filled by position, so the entries must stay in the order of the fields of M::Sizes; a swap
    // would still compile but misplace the controls.
    const M::Sizes ms = {m.size(P::kBack),       m.size(P::kCollection), m.size(P::kGlove),
                         m.size(P::kExchange),   m.size(grab),           m.size(P::kStartMark),
                         m.size(P::kChangeHand), m.size(P::kPat),        m.size(P::kGoldPanel),
                         m.size(P::kCountdownPanel), m.size(P::kLevelMark), m.size(P::kExpBack),
                         m.size(badge)};
    const M::Places at = M::place(ms, 0);  // no advert bar
    // The number positions and the start mark are given relative to their panel or button, and
    // this moves them into screen points.
    auto in = [](Layout::Point parent, Layout::Point q) { return Layout::Point{parent.x + q.x, parent.y + q.y}; };
    m.put(P::kBack, at.back);
    m.put(P::kCollection, at.collection);
    m.put("ui_shoutao_04.png", at.glove);
    m.number(M::kGloveCount, "2", in(at.glove, at.gloveCount), nullptr);
    m.put(P::kExchange, at.exchange);
    m.number(M::kTicketCount, "11", in(at.exchange, at.ticketCount), nullptr);
    m.put(P::kGoldPanel, at.goldPanel);
    m.number(M::kGoldNumber, "12345", in(at.goldPanel, at.goldNumber), &kRed);
    m.put(P::kCountdownPanel, at.countdownPanel);
    m.number(M::kGoldNumber, "59", in(at.countdownPanel, at.countdownNumber), &kRed);
    m.put(P::kLevelMark, at.levelMark, {}, M::kLevelMarkScale);
    m.number(M::kLevelNumber, "12", at.levelNumber, nullptr);
    m.put(P::kExpBack, at.expBack, M::kExpBarAnchor);
    m.put(P::kExpFill, at.expFill, M::kExpBarAnchor);
    m.put(badge, at.titleBadge, {}, M::kTitleBadgeScale);
    // Coin slot, the coin caught half-way down its fall.
    m.put(P::kSlot, M::CoinSlot::kSlot);
    m.put(P::kCoin, {M::CoinSlot::kCoinStart.x, 60});
    // Painted after the coin, so the front of the slot covers the part of the coin behind it.
    m.put(P::kSlotFront, M::CoinSlot::kFront);
    m.put(P::kCoinSign, M::CoinSlot::kSign);
    if (loaded) {
        // The grab button is shown at the top of its bob. Its start mark is placed from this
        // raised point, not from at.grab, so the two stay together.
        const Layout::Point up = {at.grab.x, M::kGrabBobHigh};
        m.put(grab, up);
        m.put(P::kStartMark, in(up, at.startMark));
        m.put(P::kChangeHand, at.changeHand);
    }
}

// Draws three states of the machine, each on its own Mock so that nothing carries over, and stops
// at the first that cannot be written.
bool machine(const Catalog& c, const std::string& dir, std::string* e) {
    {
        Mock m(c);
        // Picture 33 is above 30, so the loach in hole 2 also shows the crown that pond() adds.
        const int pics[5] = {4, 12, 33, 7, 21};
        pond(m, "chitang", M::kStripOverlap, pics, kMidBob);
        m.put(P::kBubbles, M::kBubbles);
        machineHud(m, false);
        if (!m.write(dir + "/screen_machine.png", e)) return false;
    }
    {
        Mock m(c);
        // The first three holes are left empty because their loaches are the ones shown in the
        // hand below.
        const int pics[5] = {0, 0, 0, 18, 26};
        pond(m, "haidi", M::kStripOverlap, pics, kMidBob);
        machineHud(m, false);
        m.put(P::kPat, {(W - m.w(P::kPat)) / 2, 0});
        const Layout::Point hand = M::hand(m.size("nvren_shou_zhua_1.png"));
        m.put("nvren_shou_zhua_1.png", hand);
        const int held[3] = {2, 15, 31};
        for (int i = 0; i < 3; ++i) {
            // The frame number alternates 1, 2, 1, so the held loaches do not all share the same
            // pose.
            std::string n = fmt("zhua_%d_%d.png", held[i], 1 + i % 2);
            m.put(n, M::heldLoach(i, m.size(n)));
        }
        // This second hand picture goes at the same place as the first, after the loaches, so they
        // are held between the two layers.
        m.put("nvren_shou_zhua_1_1.png", hand);
        if (!m.write(dir + "/screen_machine_grab.png", e)) return false;
    }
    {
        Mock m(c);
        // No loaches are asked for, so only the strips are drawn. The returned strip bottoms are
        // needed to place the boss by hand.
        const Pond p = pond(m, "zhaoze", M::kStripOverlap, nullptr, 0);
        // A boss stands higher in its hole (hole 2 here), in front of the strips behind it.
        const int hole = 2, st = M::kHoles[hole].stripTag - M::kStrips[0].tag;
        std::string boss = "daiji_51_1.png";
        Layout::Point at = M::holePosition(hole, {0, p.y[st], m.w(stripName("zhaoze", st)), m.h(stripName("zhaoze", st))}, m.size(boss));
        m.put(boss, at.x, at.y + M::kBossRaise + kMidBob);
        // The front strip is painted a second time, because pond() had drawn it before the boss
        // and the boss would otherwise stand over it.
        m.put(stripName("zhaoze", 0), 0, p.y[0]);
        machineHud(m, true);
        m.put("laoren_shou_aonao_1.png", M::hand(m.size("laoren_shou_aonao_1.png")));
        if (!m.write(dir + "/screen_machine_boss_fail.png", e)) return false;
    }
    return true;
}

// Draws the other screens, one block and one fresh Mock for each. The first failure ends the run,
// and pictures already written stay on disk.
bool screensPreview(const Catalog& c, const std::string& dir, std::string* e) {
    {
        Mock m(c);
        namespace T = Layout::Title;
        namespace TP = Layout::Title::Picture;
        m.put(TP::kBackground, 0, 0);
        m.put(TP::kStart, T::start(), {0.5, 0.5});
        m.put(TP::kSettings, T::settings(), {0.5, 0.5});
        m.put(TP::kCredits, T::credits(0));
        const Layout::Size feedback = m.size(TP::kFeedback);
        m.put(TP::kFeedback, T::feedback(feedback, 0));
        m.put(TP::kOfferWall, T::offerWall(feedback, 0));
        const Layout::Point panel = T::claim(m.size(TP::kClaim), 0);
        m.put(TP::kPanel, panel);
        const double mid = panel.y + T::countdownRow(m.size(TP::kPanel));
        // number() wants a lower-left corner while the colons are put by their anchor, so the
        // row's middle line is lowered by the anchored share of a digit's height. Digits and
        // colons then sit on one line.
        const double digits = mid - T::kDigitCell.h * T::kCountdownAnchor.y;
        const T::Countdown cd = T::countdown();
        m.number(TP::kDigits, "07", panel.x + cd.hours, digits, 1, &kRed);
        m.put(TP::kColon, {panel.x + cd.firstColon, mid}, T::kCountdownAnchor);
        m.number(TP::kDigits, "59", panel.x + cd.minutes, digits, 1, &kRed);
        m.put(TP::kColon, {panel.x + cd.secondColon, mid}, T::kCountdownAnchor);
        m.number(TP::kDigits, "30", panel.x + cd.seconds, digits, 1, &kRed);
        if (!m.write(dir + "/screen_title.png", e)) return false;
    }
    {
        Mock m(c);
        namespace Z = Layout::Zones;
        m.put(Z::kBackground, W / 2, H / 2, 0.5, 0.5);
        const Layout::Size back = m.size(Z::kReturn), gold = m.size(Z::kGoldPlate);
        const Layout::Point backAt = Z::returnButton(back, 0);
        m.put(Z::kReturn, backAt);
        const Layout::Point goldAt = Z::goldPlate(gold, backAt, back);
        m.put(Z::kGoldPlate, goldAt);
        m.number(M::kGoldNumber, "860", {goldAt.x + Z::goldNumber(gold).x, goldAt.y + Z::goldNumber(gold).y}, &kRed);
        const char* values[] = {"1", "5", "20", "100"};
        // The button has no picture of its own to measure; its size is derived from the highlight,
        // which shares its centre.
        const Layout::Size highlight = m.size(Z::kHighlight), button = Z::buttonSize(highlight);
        for (int i = 0; i < 4; ++i) {
            const Z::Zone& z = Z::kZones[i];
            // Hides the catalogue c inside this loop; frames are reached through m here.
            const Layout::Point c = Z::centre(z, 0);
            double x = c.x - button.w / 2, y = c.y - button.h / 2;
            // Only the second zone is shown as chosen. The highlight comes first, so the icon and
            // the plate lie on top of it.
            if (i == 1) m.put(Z::kHighlight, c.x, c.y, 0.5, 0.5);
            const Layout::Point icon = Z::iconOnButton(highlight);
            m.put(z.icon, x + icon.x, y + icon.y, 0.5, 0.5);
            const Layout::Point on = Z::plateOnButton(highlight, m.size(Z::kPlate));
            m.put(Z::kPlate, x + on.x, y + on.y);
            TextStyle t = label(14, rgb(255, 255, 255));
            t.bold = false;
            double w1 = 0, w2 = 0, w3 = 0;
            // The plate's three labels, as the screen lays them out (left edges at 10, then after each).
            cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
            // Measuring needs a cairo context but draws nothing, so a tiny scratch surface is
            // enough.
            cairo_t* tc = cairo_create(tmp);
            measureText(tc, "支持", t, &w1, nullptr);
            measureText(tc, values[i], t, &w2, nullptr);
            measureText(tc, " 倍投币", t, &w3, nullptr);
            cairo_destroy(tc);
            cairo_surface_destroy(tmp);
            double px = x + on.x, py = y + on.y + Z::kPlateText.y + 8;
            const double tx = Z::kPlateText.x;
            // The text is placed by its middle, so each label adds half its own width to the full
            // widths before it. With widths of 28 and 7, the second label's middle is 31.5 after
            // tx.
            m.text("支持", px + tx + w1 / 2, py, t);
            // Only the colour differs from t, so the width measured with t holds for this label
            // too.
            TextStyle o = t;
            o.fill = rgb(255, 165, 48);
            m.text(values[i], px + tx + w1 + w2 / 2, py, o);
            m.text(" 倍投币", px + tx + w1 + w2 + w3 / 2, py, t);
        }
        if (!m.write(dir + "/screen_zones.png", e)) return false;
    }
    {
        Mock m(c);
        // All zeros leave every hole empty, the same as a null list.
        const int none[5] = {0, 0, 0, 0, 0};
        pond(m, "chitang", 16, none, 0);
        namespace B = Layout::Book;
        namespace BP = Layout::Book::Picture;
        const Layout::Size panel = m.size(BP::kPanel), row = m.size(BP::kRow);
        // Centres the panel on the screen. Everything in it is placed relative to this corner.
        double px = W / 2 - panel.w / 2, py = H / 2 - panel.h / 2;
        m.put(BP::kPanel, px, py);
        const Layout::Point back = B::returnButton(panel, m.size(BP::kReturn), 0);
        m.put(BP::kReturn, px + back.x, py + back.y);
        // Seven rows from the top of the view down.
        double viewTop = py + B::kViewY + B::view(panel).h + B::kOpenTrim;
        for (int line = 0; line < B::kLinesInView; ++line) {
            // A row is placed by its lower edge, so the first one already lies one row height
            // under the top of the view.
            double ry = viewTop - (line + 1) * row.h;
            double rx = px + (panel.w - row.w) / 2;
            // Rows are drawn whole or not at all: the loop ends at the first one whose lower edge
            // would be less than 5 points above the panel's own.
            if (ry < py + 5) break;
            m.put(BP::kRow, rx, ry);
            for (int i = 0; i < B::kCardsInRow; ++i) {
                int tag = line * 5 + i + 1;
                // 7 and 5 share no factor, so the remainder is 0 just for multiples of 5. From the
                // second row on, the last card of each row is locked, and the first row is
                // complete.
                bool got = (tag * 7) % 5 != 0 || line == 0;
                std::string card = got ? fmt(BP::kCard, tag) : BP::kLock;
                const Layout::Point at = B::card(i, m.size(card));
                m.put(card, rx + at.x, ry + at.y);
            }
        }
        if (!m.write(dir + "/screen_book.png", e)) return false;
    }
    {
        Mock m(c);
        namespace Wn = Layout::Win;
        namespace WP = Layout::Win::Picture;
        m.put(WP::kVictoryTop, Wn::victoryTop(), Wn::kVictoryTopAnchor);
        m.put(fmt(WP::kCaught, 32, 1), Wn::caught(0));
        m.put(fmt(WP::kCaught, 9, 2), Wn::caught(1));
        // Drawn after the two caught loaches, so this picture lies over them.
        m.put(WP::kVictory, 0, 0);
        TextStyle t;
        t.family = "round";
        t.size = 40;
        t.fill = kRed;
        const Layout::Point gold = Wn::goldLabel(m.size(WP::kVictory));
        m.text("+220", gold.x, gold.y, t);
        m.put(WP::kTrophy, Wn::trophy(m.size(WP::kTrophy), 0));
        // The caught loaches' cards leave the start together and fly to the trophy, the later
        // ones slower: one just off, one half-way.
        const Layout::Point from = Wn::cardStart(), to = Wn::cardTarget();
        m.put(fmt(WP::kCard, 32), from);
        m.put(fmt(WP::kCard, 9), {(from.x + to.x) / 2, (from.y + to.y) / 2});
        if (!m.write(dir + "/screen_win.png", e)) return false;
    }
    {
        Mock m(c);
        const int none[5] = {0, 0, 0, 0, 0};
        pond(m, "chitang", 16, none, 0);
        namespace Ch = Layout::Chest;
        namespace ChP = Layout::Chest::Picture;
        const Layout::Point centre = {0.5, 0.5};
        // The opacity is on a scale of 0 to 255 and cairo wants 0 to 1. Only the pond is darkened,
        // as the chest parts follow.
        m.shade(Ch::kShadeOpacity / 255.0);
        m.put(ChP::kBackground, Ch::middle(), centre);
        // The parts placed at the middle share one centre, so their order alone decides what
        // covers what: background, light, chest, then glow.
        m.put(ChP::kLight, Ch::middle(), centre);
        m.put(ChP::kTitle, Ch::title(), centre);
        m.put(ChP::kOpenChest, Ch::middle(), centre);
        m.put(ChP::kGlow, Ch::middle(), centre);  // the chest's centre, the chest being centred
        m.put(ChP::kStar, Ch::star(0), centre, Ch::kStarScale);
        if (!m.write(dir + "/screen_chest.png", e)) return false;
    }
    {
        Mock m(c);
        // The 0 leaves hole 2 empty.
        const int kinds[5] = {3, 17, 0, 25, 8};
        // Half-way up the hop, from holes lower than the machine's.
        const double rise = (Layout::Whack::kLow + Layout::Whack::kHigh) / 2 - (Layout::Whack::kBelowStripTop - M::kBelowStripTop);
        // pond() takes a rise below M::kIdleLow as the sign to leave out badges, crowns and the
        // box, so this screen depends on its rise staying under that limit.
        pond(m, "chitang", 16, kinds, rise);
        namespace Wh = Layout::Whack;
        namespace WhP = Layout::Whack::Picture;
        const Layout::Size panel = m.size(WhP::kGoldPanel);
        const Layout::Point gold = Wh::goldPanel(panel), number = Wh::goldNumber(panel);
        m.put(WhP::kGoldPanel, gold);
        m.number(M::kGoldNumber, "236", {gold.x + number.x, gold.y + number.y}, &kRed);
        m.put(WhP::kSkip, Wh::skip(m.size(WhP::kSkip)));
        m.put("guangxiao03.png", 90, 180, 0.5, 0.5);
        // Shares its centre with the picture before it and lies on top.
        m.put("chuizi2.png", 90, 180, 0.5, 0.5);
        m.number("ui_daniqiu_jia.png", "/3", 150, 250, 1, nullptr);
        m.number("ui_daniqiu_jian.png", "/9", 200, 140, 1, nullptr);
        if (!m.write(dir + "/screen_whack.png", e)) return false;
    }
    {
        Mock m(c);
        const int none[5] = {0, 0, 0, 0, 0};
        pond(m, "chitang", 16, none, 0);
        namespace St = Layout::Settings;
        namespace SP = Layout::Settings::Picture;
        const Layout::Size panel = m.size(SP::kPanel), patButton = m.size(SP::kPat);
        double px = W / 2 - panel.w / 2, py = H / 2 - panel.h / 2;
        // The settings layout gives offsets from the panel's lower-left corner; this turns them
        // into screen points.
        auto in = [&](Layout::Point q) { return Layout::Point{px + q.x, py + q.y}; };
        m.put(SP::kPanel, px, py);
        m.put(SP::kBack, in(St::back(panel, m.size(SP::kBack), 0)));
        m.put(SP::kSound, in(St::sound(panel, m.size(SP::kSound))));
        m.put(SP::kMusicOff, in(St::music(panel, m.size(SP::kSound), m.size(SP::kMusic))));
        m.put(SP::kPatChosen, in(St::pat(panel, patButton, St::kSettingsModes)));
        m.put(SP::kShake, in(St::shake(panel, patButton, m.size(SP::kShake), St::kSettingsModes)));
        m.put(SP::kShareSina, in(St::shareSina(m.size(SP::kShareSina))));
        m.put(SP::kShareTencent, in(St::shareTencent(m.size(SP::kShareSina))));
        if (!m.write(dir + "/screen_settings.png", e)) return false;
    }
    return true;
}

// Every loach at full size, and one loach in all of its poses, on pond water.
bool gallery(const Catalog& c, const std::string& dir, std::string* e) {
    // cols is a double so that the row count below is not cut by integer division: 35 pictures
    // over 10 columns give 3.5, rounded up to 4 rows.
    const double cols = 10, cw = 64, ch = 118;
    std::vector<int> pics;
    for (int p = 1; p <= 35; ++p) pics.push_back(p);
    int rows = int(std::ceil(pics.size() / cols));
    // Stacks three bands from the top down: with 4 rows of 118 the bosses start at 492 and the
    // poses at 682, and the sheet ends up 660 by 812 points.
    double bossY = 20 + rows * ch, poseY = bossY + 190;
    double gw = cols * cw + 20, gh = poseY + 130;
    cairo_surface_t* sf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(gw * S), int(gh * S));
    cairo_t* cr = cairo_create(sf);
    cairo_scale(cr, S, S);
    setLinear(cr, 0, 0, 0, gh, {{0, rgb(150, 210, 220)}, {1, rgb(70, 150, 160)}});
    cairo_paint(cr);
    TextStyle t = label(9, rgb(255, 255, 255), 1, rgb(40, 80, 90));
    // Works in cairo's own y-down space, with (x, y) as the upper-left corner, unlike Mock::put. A
    // name the catalogue lacks leaves a gap and is no error.
    auto draw = [&](const std::string& name, double x, double y) {
        const FrameSpec* f = c.find(name, nullptr);
        if (!f) return;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        f->paint(cr, f->w, f->h);
        cairo_restore(cr);
    };
    for (size_t i = 0; i < pics.size(); ++i) {
        // Index 23 falls in column 3 of row 2, which puts its cell at (202, 246).
        double x = 10 + (i % int(cols)) * cw, y = 10 + (i / int(cols)) * ch;
        // Centres a picture 44 wide in its 64-wide cell, leaving 10 on each side.
        draw(fmt("daiji_%d_1.png", pics[i]), x + (cw - 44) / 2, y);
        drawText(cr, std::to_string(pics[i]), x + cw / 2, y + 104, t);
    }
    for (int b = 0; b < 3; ++b) {
        draw(fmt("daiji_%d_1.png", 50 + b), 20 + b * 130, bossY);
        drawText(cr, std::to_string(50 + b), 75 + b * 130, bossY + 172, t);
    }
    const char* poses[] = {"daiji_%d_%d.png", "daiji2_%d_%d.png", "tiaoxia_%d_%d.png", "zhua_%d_%d.png", "shoutao_%d_%d.png"};
    // k / 2 picks the pose and k % 2 + 1 its frame, so k = 5 draws frame 2 of the third pose. All
    // ten pictures are of loach 26.
    for (int k = 0; k < 10; ++k) draw(fmt(poses[k / 2], 26, k % 2 + 1), 10 + k * 62, poseY);
    cairo_destroy(cr);
    cairo_surface_flush(sf);
    // The result is kept so the surface is released on success and failure alike.
    bool ok = cairo_surface_write_to_png(sf, (dir + "/screen_loaches.png").c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sf);
    if (!ok) *e = "cannot write the loach gallery";
    return ok;
}

// The eight sceneries side by side, each stacked as the machine stacks it, with loaches standing.
bool sceneries(const Catalog& c, const std::string& dir, std::string* e) {
    // Draws each scenery on a full-size Mock and copies it, halved, into a grid of four by two.
    // Mock::write is not called, so an absent frame shows as a gap instead of an error.
    const char* names[] = {"chitang", "haidi", "shamo", "shuichi", "zhaoze", "gongchang", "haidifeixu", "tianye"};
    const double scale = 0.5;
    cairo_surface_t* sf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(4 * W * S * scale), int(2 * H * S * scale));
    cairo_t* cr = cairo_create(sf);
    for (int i = 0; i < 8; ++i) {
        Mock m(c);
        // The numbers differ from scenery to scenery: i = 7 gives 29, 30, 31, 27 and 17. The first
        // scenery gets 31 in hole 3, so crown and box appear on one loach.
        const int pics[5] = {i * 4 + 1, i * 4 + 2, i * 4 + 3, i == 0 ? 31 : i + 20, i + 10};
        pond(m, names[i], M::kStripOverlap, pics, kMidBob);
        cairo_save(cr);
        // The steps are in pixels, because this context is not scaled by S: each Mock is W * S
        // wide and takes half of that here. Scenery 5 lands in column 1 of the second row.
        cairo_translate(cr, (i % 4) * W * S * scale, (i / 4) * H * S * scale);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, m.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(sf);
    bool ok = cairo_surface_write_to_png(sf, (dir + "/screen_sceneries.png").c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sf);
    if (!ok) *e = "cannot write the scenery overview";
    return ok;
}

}  // namespace

bool writePreviews(const Catalog& catalog, const std::string& reviewDir, std::string* error) {
    // Runs the groups in turn and stops at the first failure, so error holds that one message and
    // later groups are not drawn.
    return machine(catalog, reviewDir, error) && screensPreview(catalog, reviewDir, error) &&
           gallery(catalog, reviewDir, error) && sceneries(catalog, reviewDir, error);
}

}  // namespace artgen

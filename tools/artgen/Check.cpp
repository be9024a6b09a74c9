// The generator's own checks, written from the screens' needs rather than from the catalogue, so
// that a frame the catalogue forgets or misplaces is caught.
#include "Check.h"

#include "Files.h"
#include "Sheets.h"
#include "Scene/Layout/BookLayout.h"
#include "Scene/Layout/ChestLayout.h"
#include "Scene/Layout/MachineLayout.h"
#include "Scene/Layout/PondLayout.h"
#include "Scene/Layout/SettingsLayout.h"
#include "Scene/Layout/ShareLayout.h"
#include "Scene/Layout/WhackLayout.h"
#include "Scene/Layout/WinLayout.h"
#include "Scene/Layout/TitleLayout.h"
#include "Scene/Layout/ZoneLayout.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace artgen {

namespace {

namespace M = Layout::Machine;
// The screen in points, the area that most layout() calls below measure against. Some messages
// further down spell the size out as 320 and 480, so they have to change along with it.
const double W = Layout::kScreen.w, H = Layout::kScreen.h;

// checkCatalog compares this list with the catalogue both ways, so a sheet added to only one of
// them is reported as missing or unexpected. checkPackage also reads one property list per entry,
// which makes a name here a promise that the file gets written.
const std::vector<std::string> kSheets = {
    "Chitang_Resource",   "Haidi_Resource",      "Shamo_Resource",      "Shuichi_Resource",
    "Zhaoze_Resource",    "NewScene_Resource",   "Grab_Resource",       "NiqiuMove_Resource",
    "NiqiuMove_Resource2", "NiqiuMove_Resource3", "NiqiuMove_Resource4", "NiqiuMove_Resource5",
    "NiqiuMove_Resource6", "NiqiuMove_ResourceShoutao", "NiqiuMove_ResourceXiyou", "Boss_Resource",
    "Boss1_Resource",     "Hand_Resource",       "Hand_Resource1",      "Shoutao_Resource",
    "Reward_Resource",    "Succeed_Resource",    "Daniqiu_Resource",    "Start_Resource",
    "Beiqu_Resource",     "Settings_Resource",   "Producer_Resource"};

// Fills a pattern that takes one integer: "xing%d.png" with 2 gives "xing2.png". The pattern is
// not checked against the argument, so it must hold exactly one int conversion. snprintf cuts a
// result at 127 characters instead of overrunning the buffer.
std::string fmt(const char* f, int a) {
    char b[128];
    std::snprintf(b, sizeof b, f, a);
    return b;
}
std::string fmt(const char* f, int a, int c) {
    char b[128];
    std::snprintf(b, sizeof b, f, a, c);
    return b;
}
// The number defaults to 0 so that patterns with only a string can use this overload too:
// "%s_shou_zhua_1.png" with "laoren" gives "laoren_shou_zhua_1.png", and printf ignores the spare
// argument. The string has to come first in the pattern.
std::string fmt(const char* f, const char* s, int a = 0) {
    char b[128];
    std::snprintf(b, sizeof b, f, s, a);
    return b;
}

using Names = std::vector<std::string>;

// Both ends are included, and nothing is added when from is above to. Padding is up to the
// pattern: "niqiu_Nu%02d.png" from 1 to 99 starts with "niqiu_Nu01.png".
void range(Names& n, const char* f, int from, int to) {
    for (int i = from; i <= to; ++i) n.push_back(fmt(f, i));
}

const char* kHands[] = {"normal", "laoren", "nvren"};
// The order counts: screens() takes the first 2, 4, 6 or 8 entries by zone, so a scenery moved
// within this list is demanded in a different zone.
const char* kSceneries[] = {"chitang", "haidi", "shamo", "shuichi", "zhaoze", "gongchang", "haidifeixu", "tianye"};

// The zero belongs to the pattern, not to padding, so the names run from
// "background_chitang01.png" to "background_chitang04.png" and a tenth strip would not fit the
// scheme.
void strips(Names& n, const char* scenery) {
    for (int i = 1; i <= 4; ++i) n.push_back(fmt("background_%s0%d.png", scenery, i));
}

// The numbers have a gap: 1 to 35 and then 50 to 52, 38 in all. Loops over loaches go through this
// list instead of counting, or they would ask for pictures 36 to 49.
std::vector<int> loachPictures() {
    std::vector<int> p;
    for (int i = 1; i <= 35; ++i) p.push_back(i);
    for (int i = 50; i <= 52; ++i) p.push_back(i);
    return p;
}

// The sheets a screen can count on: the start-up sheet, its own loads and those of the screens below.
std::set<std::string> machineSheets(int zone) {
    // The set for zone 0, which the higher zones only add to. That is why the other screens opened
    // from the machine are checked against zone 0: what is loaded there is loaded in the higher
    // zones as well.
    std::set<std::string> s = {"Chitang_Resource", "Grab_Resource", "NiqiuMove_Resource", "NiqiuMove_ResourceShoutao",
                               "NiqiuMove_ResourceXiyou", "Boss_Resource", "Boss1_Resource", "Haidi_Resource",
                               "Hand_Resource", "Hand_Resource1", "Shoutao_Resource", "Reward_Resource"};
    for (int i = 2; i <= 6; ++i) s.insert(fmt("NiqiuMove_Resource%d", i));
    // The conditions add up instead of excluding each other: zone 2 gets the two sheets of zone 1
    // and two more. Zone 3 adds nothing, so its sheets equal those of zone 2.
    if (zone >= 1) s.insert({"Shamo_Resource", "Shuichi_Resource"});
    if (zone >= 2) s.insert({"Zhaoze_Resource", "NewScene_Resource"});
    return s;
}

// What one screen may use and what it shows. checkCatalog looks up each frame and demands that the
// sheet holding it is among these sheets; the name only serves the messages.
struct Screen {
    std::string name;
    std::set<std::string> sheets;
    Names frames;
};

// Builds the list of needs by hand, independent of the catalogue. It works in two directions:
// checkCatalog reports a frame listed here that is absent or on a sheet not loaded, and it also
// reports a catalogued frame that neither this list nor the data files account for. A new picture
// must therefore be entered here too. Repeats between screens do no harm.
std::vector<Screen> screens() {
    std::vector<Screen> all;
    const Names back = {"niqiu_youxi_7.png", "niqiu_youxi_8.png"};
    Names chitang;
    strips(chitang, "chitang");

    // Each zone gets a screen of its own because both the loaded sheets and the sceneries differ;
    // a picture may be found in zone 2 and still be out of reach in zone 0.
    for (int zone = 0; zone <= 3; ++zone) {
        Screen m{fmt("machine (zone %d)", zone), machineSheets(zone), back};
        // f refers into m, and m is copied into the result only at the end of the loop body, so
        // names have to be added before that push_back.
        Names& f = m.frames;
        f.insert(f.end(), {"niqiu_youxi_5.png", "niqiu_youxi_6.png", "ui_shoutao_01.png", "ui_shoutao_04.png",
                           "ui_shoutao_03.png", "ui_duihuan.png", "ui_duihuan_0.png", "ui_duihuan_01.png",
                           "chengjing_kaishi.png", "ui_huanshou_01.png", "ui_huanshou_02.png", "niqiu_youxi_22.png",
                           "niqiu_youxi_23.png", "niqiu_youxi_19.png", "niqiu_youxi_24.png", "ui_dengji_LV.png",
                           "ui_jinyantiao_01.png", "ui_jinyantiao_02.png", "ui_chenghao_L0.png", "ui_chenghao_L5.png",
                           "ui_toubikou-01.png", "ui_toubikou-02.png", "ui_toubikou-03.png", "ui_jinbi.png",
                           "chengjing_toubi.png", "huangguan_01.png", "huangguan_02.png", "ui_touding_xiangzi.png",
                           "dikuang.png", "chenghao01.png", "ui_chenghao_button_01.png", "shou_shoutao_U_1.png",
                           "shou_shoutao_U_2.png", "shou_shoutao_D_1.png", "shou_shoutao_D_2.png",
                           "shou_aonao_r_1.png", "shou_aonao_r_2.png"});
        range(f, "changjing_qipao_0%d.png", 1, 4);
        range(f, "xing%d.png", 1, 3);
        range(f, "ui_xinshou_0%d.png", 1, 4);
        range(f, "niqiu_Nu%02d.png", 1, 99);
        // Two more sceneries for each zone, matching the sheets that machineSheets adds: zone 0
        // takes chitang and haidi, zone 1 also shamo and shuichi, and zone 3 takes the full eight.
        int sceneries = zone == 0 ? 2 : zone == 1 ? 4 : zone == 2 ? 6 : 8;
        for (int s = 0; s < sceneries; ++s) strips(f, kSceneries[s]);
        for (const char* h : kHands) {
            for (int k = 1; k <= 2; ++k) {
                f.push_back(fmt("%s_shou_zhua_%d.png", h, k));
                f.push_back(fmt("%s_shou_zhua_%d_1.png", h, k));
                f.push_back(fmt("%s_shou_aonao_%d.png", h, k));
                f.push_back(fmt("%s_niqiu_youxi_02_%d.png", h, k));
            }
        }
        // Five poses with two frames each for 38 loaches make 380 names per zone. The demand is
        // the same in each zone, so these pictures must lie on sheets that zone 0 already has.
        for (int p : loachPictures())
            for (int k = 1; k <= 2; ++k)
                for (const char* fm : {"daiji_%d_%d.png", "daiji2_%d_%d.png", "tiaoxia_%d_%d.png", "zhua_%d_%d.png", "shoutao_%d_%d.png"})
                    f.push_back(fmt(fm, p, k));
        all.push_back(m);
    }
    Screen book{"collection book", machineSheets(0), back};
    book.frames.insert(book.frames.end(), {"niqiu_jihuan_1.png", "niqiu_jihuan_4.png", "ui_souji_suo.png"});
    range(book.frames, "ui_souji%02d.png", 1, 35);
    all.push_back(book);

    // The machine's sheets for zone 0 plus one more. The treasure chest below is checked against
    // this same set.
    std::set<std::string> win = machineSheets(0);
    win.insert("Succeed_Resource");
    Screen w{"win screen", win, {}};
    range(w.frames, "changjing_shenglihuamian_%d.png", 0, 5);
    range(w.frames, "changjing_jiangbei_%d.png", 0, 1);
    range(w.frames, "ui_souji%02d.png", 1, 35);
    all.push_back(w);
    Screen chest{"treasure chest", win, {"ui_baoxiang_background.png", "beijingguang.png", "biaoti.png",
                                         "baoxiangxing.png", "ui_shouji_faguang.png"}};
    range(chest.frames, "xiangzi0%d.png", 1, 3);
    chest.frames.insert(chest.frames.end(), chitang.begin(), chitang.end());
    all.push_back(chest);

    std::set<std::string> whack = machineSheets(0);
    whack.insert("Daniqiu_Resource");
    Screen d{"whack-the-loach", whack, chitang};
    d.frames.insert(d.frames.end(), {"niqiu_youxi_19.png", "daniqiu_weizi_da.png", "daniqiu_weizi_ni.png",
                                     "daniqiu_weizi_qiu.png", "daniqiu_xingxing_01.png", "daniqiu_xingxing_02.png",
                                     "daniqiu_guang.png", "shiti03.png", "ui_daniqiu_tiaoguo00.png",
                                     "ui_daniqiu_tiaoguo01.png", "chuizi1.png", "chuizi2.png", "dikuang.png",
                                     "jiesuan01.png", "ui_chenghao_button_01.png"});
    range(d.frames, "guangxiao%02d.png", 1, 5);
    range(d.frames, "xing%d.png", 1, 3);
    // Only the idle pose of loaches 1 to 30 is asked for here, fewer than loachPictures() returns.
    for (int k = 1; k <= 30; ++k)
        for (int f = 1; f <= 2; ++f) d.frames.push_back(fmt("daiji_%d_%d.png", k, f));
    all.push_back(d);

    all.push_back({"title screen", {"Chitang_Resource", "Start_Resource"},
                   {"zhujiemian_5.png", "zhujiemian_2_1.png", "zhujiemian_2_2.png", "zhujiemian_1_1.png",
                    "zhujiemian_1_2.png", "zhujiemian_3_1.png", "zhujiemian_3_2.png", "xinxifankui_1_1.png",
                    "xinxifankui_1_2.png", "ui_jifenqiang_01.png", "ui_jifenqiang_02.png", "zhujiemian_4_2.png",
                    "zhujiemian_4_3.png", "zhujiemian_4_1.png", "ui_maohao.png"}});
    all.push_back({"zone selection", {"Chitang_Resource", "Beiqu_Resource", "Grab_Resource"},
                   {"ui_beijing.png", "niqiu_youxi_7.png", "niqiu_youxi_8.png", "niqiu_youxi_19.png", "ui_xinshou.png",
                    "ui_zhongji.png", "ui_gaoji.png", "ui_zhuanjia.png", "ui_xuanzhong.png", "ui_peilvkuang.png"}});
    // Shared by the settings, the chooser and the share screen. It holds none of the machine's own
    // sheets beyond Chitang_Resource, so a picture moved from there to a machine sheet fails on
    // these screens.
    const std::set<std::string> settingsSheets = {"Chitang_Resource", "Start_Resource", "Settings_Resource"};
    Screen set{"settings", settingsSheets, back};
    range(set.frames, "niqiu_shezhi_%d.png", 1, 11);
    set.frames.insert(set.frames.end(), chitang.begin(), chitang.end());
    all.push_back(set);
    // One name ends in ".PNG" in capitals. Lookups compare names exactly, so the catalogue has to
    // spell it the same way.
    Screen chooser{"control-mode chooser", settingsSheets, {"niqiu_shezhi_12.PNG"}};
    range(chooser.frames, "niqiu_shezhi_%d.png", 2, 5);
    chooser.frames.insert(chooser.frames.end(), chitang.begin(), chitang.end());
    all.push_back(chooser);
    Screen share{"share screen", settingsSheets, {"weibo_21.png", "changjing_qipao_01.png"}};
    range(share.frames, "weibo_%d.png", 10, 15);
    share.frames.insert(share.frames.end(), chitang.begin(), chitang.end());
    all.push_back(share);
    Screen credits{"credits", {"Chitang_Resource", "Start_Resource", "Producer_Resource"}, back};
    credits.frames.push_back("mingdan_1.png");
    credits.frames.insert(credits.frames.end(), chitang.begin(), chitang.end());
    all.push_back(credits);
    return all;
}

// A rectangle with a label, so that layout() can say which thing collides with which. The
// coordinates are relative to the area handed to layout(), which is the screen in some calls and a
// panel or banner in others.
struct R {
    std::string what;
    double x, y, w, h;  // points, origin bottom-left
};

// True only when the two share more than a hair's breadth in both directions. Boxes that merely
// touch pass: one from x = 0 to 10 and one from 10 to 20 fail the test 10 > 10 + e. The margin
// also absorbs rounding in computed positions.
bool overlaps(const R& a, const R& b) {
    const double e = 1e-6;
    return a.x + a.w > b.x + e && b.x + b.w > a.x + e && a.y + a.h > b.y + e && b.y + b.h > a.y + e;
}

// Reports rectangles that leave the bw x bh area and pairs that overlap. Since each pair in the
// list is compared, a caller passes only things visible together and not meant to lie on each
// other; a list with one rectangle checks the bounds alone.
void layout(const std::string& screen, const std::vector<R>& rects, double bw, double bh,
            std::vector<std::string>* problems) {
    // Long labels are cut to fit here, as snprintf never writes past the size it is given.
    char msg[400];
    for (size_t i = 0; i < rects.size(); ++i) {
        const R& a = rects[i];
        if (a.x < -1e-6 || a.y < -1e-6 || a.x + a.w > bw + 1e-6 || a.y + a.h > bh + 1e-6) {
            std::snprintf(msg, sizeof msg, "%s: %s (%g,%g %gx%g) leaves the %gx%g area", screen.c_str(), a.what.c_str(),
                          a.x, a.y, a.w, a.h, bw, bh);
            problems->push_back(msg);
        }
        // Starting after i compares each pair once and never a box with itself; the 12 boxes of
        // the machine make 66 pairs.
        for (size_t j = i + 1; j < rects.size(); ++j)
            if (overlaps(a, rects[j])) {
                const R& b = rects[j];
                std::snprintf(msg, sizeof msg, "%s: %s (%g,%g %gx%g) overlaps %s (%g,%g %gx%g)", screen.c_str(),
                              a.what.c_str(), a.x, a.y, a.w, a.h, b.what.c_str(), b.x, b.y, b.w, b.h);
                problems->push_back(msg);
            }
    }
}

// Looks up picture sizes for the rules and collects their complaints. It only borrows the
// catalogue and the list of problems, so both must outlive it; checkCatalog makes one on its stack
// for the length of its calls.
struct Sizes {
    const Catalog& c;
    std::vector<std::string>* problems;
    // Size of a frame; a missing one is reported by the screen check, so a dummy size is fine here.
    std::pair<double, double> operator()(const std::string& n) const {
        const FrameSpec* f = c.find(n, nullptr);
        if (!f) return {1, 1};
        return {f->w, f->h};
    }
    double w(const std::string& n) const { return (*this)(n).first; }
    double h(const std::string& n) const { return (*this)(n).second; }
    Layout::Size size(const std::string& n) const { return {w(n), h(n)}; }
    // Compares each member with the first one, so a message names the first as the expected size.
    // Missing frames are passed over, and when the first itself is missing the whole group goes
    // unchecked. The comparison is exact: 40 and 40.5 points differ.
    void same(const std::vector<std::string>& group) const {
        for (const std::string& n : group) {
            if (!c.find(n, nullptr) || !c.find(group[0], nullptr)) continue;
            if (w(n) != w(group[0]) || h(n) != h(group[0])) {
                char msg[300];
                std::snprintf(msg, sizeof msg, "\"%s\" is %gx%g but \"%s\", shown in its place, is %gx%g", n.c_str(), w(n),
                              h(n), group[0].c_str(), w(group[0]), h(group[0]));
                problems->push_back(msg);
            }
        }
    }
    // For pictures whose size is dictated from outside, such as full-screen backgrounds. A frame
    // absent from the catalogue is skipped, since the screen check already names it.
    void exact(const std::string& n, double ew, double eh) const {
        if (!c.find(n, nullptr)) return;
        if (w(n) != ew || h(n) != eh) {
            char msg[200];
            std::snprintf(msg, sizeof msg, "\"%s\" is %gx%g; it must be %gx%g", n.c_str(), w(n), h(n), ew, eh);
            problems->push_back(msg);
        }
    }
};

// Rules about sizes alone, before positions come into play: pictures that swap places match,
// backgrounds fill the screen, strips stack high enough and loaches fit their holes. Each failure
// is appended and the checks go on.
void sizeRules(const Sizes& s) {
    auto& p = *s.problems;
    // Pictures that replace each other in one place share a size.
    for (auto group : std::vector<std::vector<std::string>>{
             {"niqiu_youxi_7.png", "niqiu_youxi_8.png"}, {"niqiu_youxi_5.png", "niqiu_youxi_6.png"},
             {"ui_shoutao_01.png", "ui_shoutao_04.png", "ui_shoutao_03.png"},
             {"ui_duihuan.png", "ui_duihuan_0.png", "ui_duihuan_01.png"}, {"ui_huanshou_01.png", "ui_huanshou_02.png"},
             {"niqiu_youxi_22.png", "niqiu_youxi_23.png"}, {"ui_toubikou-01.png", "ui_toubikou-02.png"},
             {"huangguan_01.png", "huangguan_02.png"}, {"xing1.png", "xing2.png", "xing3.png"},
             {"zhujiemian_2_1.png", "zhujiemian_2_2.png"}, {"zhujiemian_1_1.png", "zhujiemian_1_2.png"},
             {"zhujiemian_3_1.png", "zhujiemian_3_2.png"}, {"xinxifankui_1_1.png", "xinxifankui_1_2.png"},
             {"ui_jifenqiang_01.png", "ui_jifenqiang_02.png"},
             {"zhujiemian_4_1.png", "zhujiemian_4_2.png", "zhujiemian_4_3.png"},
             {"niqiu_shezhi_2.png", "niqiu_shezhi_3.png", "niqiu_shezhi_4.png", "niqiu_shezhi_5.png"},
             {"niqiu_shezhi_6.png", "niqiu_shezhi_7.png"}, {"niqiu_shezhi_8.png", "niqiu_shezhi_9.png"},
             {"weibo_10.png", "weibo_11.png", "weibo_12.png"}, {"weibo_13.png", "weibo_14.png", "weibo_15.png"},
             {"changjing_shenglihuamian_0.png", "changjing_shenglihuamian_1.png", "changjing_shenglihuamian_2.png"},
             {"changjing_shenglihuamian_3.png", "changjing_shenglihuamian_4.png", "changjing_shenglihuamian_5.png"},
             {"changjing_jiangbei_0.png", "changjing_jiangbei_1.png"},
             {"xiangzi01.png", "xiangzi02.png", "xiangzi03.png"}, {"chuizi1.png", "chuizi2.png"},
             {"ui_daniqiu_tiaoguo00.png", "ui_daniqiu_tiaoguo01.png"},
             {"changjing_qipao_01.png", "changjing_qipao_02.png", "changjing_qipao_03.png", "changjing_qipao_04.png"},
             {"guangxiao01.png", "guangxiao02.png", "guangxiao03.png", "guangxiao04.png", "guangxiao05.png"},
             {"shou_shoutao_U_1.png", "shou_shoutao_U_2.png", "shou_shoutao_D_1.png", "shou_shoutao_D_2.png",
              "normal_shou_zhua_1.png"},
             {"shou_aonao_r_1.png", "shou_aonao_r_2.png", "normal_shou_aonao_1.png"}})
        s.same(group);
    // The grab pictures have to match only within one hand, so two hands may differ. The second
    // group also includes the normal hand's picture, which ties that pose to one size across the
    // three hands.
    for (const char* h : kHands) {
        s.same({fmt("%s_shou_zhua_1.png", h), fmt("%s_shou_zhua_2.png", h), fmt("%s_shou_zhua_1_1.png", h),
                fmt("%s_shou_zhua_2_1.png", h)});
        s.same({fmt("%s_shou_aonao_1.png", h), fmt("%s_shou_aonao_2.png", h), "normal_shou_aonao_1.png"});
        s.same({fmt("%s_niqiu_youxi_02_1.png", h), fmt("%s_niqiu_youxi_02_2.png", h)});
    }
    // Only the two frames of one pose must agree. The poses of a loach may differ in size, and the
    // checks on jumping below read the idle and the jumping height separately.
    for (int pic : loachPictures())
        for (const char* fm : {"daiji_%d_%d.png", "daiji2_%d_%d.png", "tiaoxia_%d_%d.png", "zhua_%d_%d.png", "shoutao_%d_%d.png"})
            s.same({fmt(fm, pic, 1), fmt(fm, pic, 2)});
    // Measured against number 01, which makes the 99 number pictures one size. For v = 1 the
    // picture is compared with itself, which passes.
    for (int v = 1; v <= 99; ++v) s.same({"niqiu_Nu01.png", fmt("niqiu_Nu%02d.png", v)});
    for (int p = 1; p <= 35; ++p) s.same({"ui_souji_suo.png", fmt("ui_souji%02d.png", p)});
    s.same({"ui_chenghao_L0.png", "ui_chenghao_L5.png"});
    for (const char* n : {Layout::Title::Picture::kBackground, Layout::Zones::kBackground, Layout::Share::Picture::kCredits}) s.exact(n, W, H);

    // Scenery strips fill the screen when stacked with the machine's and the other screens' overlaps.
    char msg[300];
    // Four strips have three joins, and each join hides some height. With strips 130 points high
    // the sum is 520, so the joins together may hide at most 40 before the stack falls below 480.
    // The overlaps of the machine and those of the pond layout are both tested, as the same
    // pictures serve both.
    for (const char* sc : kSceneries) {
        double sum = 0;
        for (int i = 1; i <= 4; ++i) {
            std::string n = fmt("background_%s0%d.png", sc, i);
            // A strip that is missing adds nothing to the sum, so the scenery may be reported as
            // too short as well.
            if (!s.c.find(n, nullptr)) continue;
            if (s.w(n) != W) p.push_back("\"" + n + "\" must be 320 points wide");
            // A strip no higher than the overlap would vanish behind its neighbour, hence a strip
            // exactly as high as the overlap is refused too.
            if (s.h(n) <= Layout::Pond::largestOverlap()) p.push_back("\"" + n + "\" is too low for its overlap");
            sum += s.h(n);
        }
        if (sum - 3 * M::kStripOverlap < H || sum - Layout::Pond::totalOverlap() < H) {
            std::snprintf(msg, sizeof msg, "the strips of \"%s\" stack to %g points, short of the 480-point screen", sc,
                          sum - 3 * M::kStripOverlap);
            p.push_back(msg);
        }
    }

    // Loaches: the jumped loach of every hole stays on screen (back row is the highest).
    std::array<double, 4> heights;
    // The strip heights of chitang stand in for the sceneries in general here; the holes are
    // placed from these heights alone.
    for (int i = 0; i < 4; ++i) heights[i] = s.h(fmt(M::kStrips[i].picture, "chitang"));
    const std::array<double, 4> bottoms = M::stripBottoms(heights);
    for (int pic : loachPictures()) {
        double idle = s.h(fmt("daiji_%d_1.png", pic)), jump = s.h(fmt("daiji2_%d_1.png", pic));
        // Turns the tag of the hole's strip into an index into heights and bottoms. This relies on
        // the tags in kStrips rising by one from the first entry.
        const int backStrip = M::kHoles[0].stripTag - M::kStrips[0].tag;
        Layout::Rect strip = {0, bottoms[backStrip], W, heights[backStrip]};
        // The highest point of the jump: where the idle loach sits in hole 0, plus the rise, plus
        // the height of the jumping picture. If place and rise came to 400, a jumping picture of
        // 80 points would end at 480 and just pass, while one of 81 would be reported.
        double top = M::holePosition(0, strip, s.size(fmt("daiji_%d_1.png", pic))).y + M::kJumpRise + jump;
        if (top > H) {
            std::snprintf(msg, sizeof msg, "loach %d jumps out of the back hole to %g, above the screen", pic, top);
            p.push_back(msg);
        }
        // The idle loach must show above the water line, yet reach below it.
        if (idle <= M::kIdleHigh) {
            std::snprintf(msg, sizeof msg, "loach %d's idle picture (%g high) would float above the water", pic, idle);
            p.push_back(msg);
        }
    }
    // Held loaches fan out between the hand's parts: the hand must reach them.
    if (s.h("normal_shou_zhua_1.png") < M::heldLoach(0, {}).y)
        p.push_back("the grab hand does not reach the held loaches at y = 200");
}

// Rebuilds the screens from the shared layout functions and the catalogue's sizes, then lets
// layout() look for collisions. Because positions are computed and not copied, a changed picture
// size or layout constant is tested at once. Each block is scoped, so its short namespace names
// and its box helper do not clash with those of the next.
void layoutRules(const Sizes& s, const std::vector<ReferencedFrame>& refs) {
    std::vector<std::string>* p = s.problems;
    // The machine (no advert bar).
    {
        // Turns a position, an anchor and a scale into a labelled rectangle through
        // Layout::bounds. Things placed by their centre need {0.5, 0.5} as anchor; leaving it out
        // would shift the box by half its size and test the wrong spot.
        auto box = [](const char* what, Layout::Point at, Layout::Size size, Layout::Point anchor = {}, double scale = 1) {
            Layout::Rect b = Layout::bounds(at, size, anchor, scale);
            return R{what, b.x, b.y, b.w, b.h};
        };
        namespace P = M::Picture;
        // The grab button is measured with the normal hand and the title badge with picture 5. The
        // machine's list names badges 0 and 5, and sizeRules holds those two to one size.
        const std::string grabPicture = std::string("normal") + P::kGrabSuffix, badge = fmt(P::kTitleBadge, 5);
        // The sizes are given by position and share one type, so two swapped entries still compile
        // and only give wrong places. Keep this order the same as the fields of M::Sizes.
        const M::Sizes ms = {s.size(P::kBack),       s.size(P::kCollection), s.size(P::kGlove),
                             s.size(P::kExchange),   s.size(grabPicture),    s.size(P::kStartMark),
                             s.size(P::kChangeHand), s.size(P::kPat),        s.size(P::kGoldPanel),
                             s.size(P::kCountdownPanel), s.size(P::kLevelMark), s.size(P::kExpBack),
                             s.size(badge)};
        const M::Places at = M::place(ms, 0);
        // The coin slot bobs as a whole: the box of all its parts, raised by the bob.
        namespace C = M::CoinSlot;
        // The labels are empty because these boxes never reach layout() themselves; they overlap
        // by design and are merged into one box below.
        const R parts[] = {box("", C::kSlot, s.size(P::kSlot)), box("", C::kFront, s.size(P::kSlotFront)),
                           box("", C::kSign, s.size(P::kCoinSign)), box("", C::kCoinStart, s.size(P::kCoin)),
                           box("", C::kMenu, s.size(P::kCoinButton))};
        // Grows to enclose the parts. Parts reaching from y = 10 to 60 and from 50 to 90 give a
        // box from 10 to 90, 80 points high. Left and bottom start from a real part, as starting
        // at 0 would pull the box to the screen's corner.
        R slot{"coin slot (bobbing)", parts[0].x, parts[0].y, 0, 0};
        double slotRight = 0, slotTop = 0;
        for (const R& q : parts) {
            slot.x = std::min(slot.x, q.x);
            slot.y = std::min(slot.y, q.y);
            slotRight = std::max(slotRight, q.x + q.w);
            slotTop = std::max(slotTop, q.y + q.h);
        }
        slot.w = slotRight - slot.x;
        // The movement is added to the height, so the box covers the slot at its highest as well
        // as at rest and a neighbour cannot be hit halfway through.
        slot.h = slotTop - slot.y + C::kBob;
        const M::Number& lv = M::kLevelNumber;
        // The order is relied on below: entries 0 to 3 are the side buttons and entry 8 is the
        // gold panel, so insert new boxes at the end. The grab button's box starts at the lowest
        // point of its bobbing and is made taller by the distance it travels. The level number is
        // given room for two digits.
        std::vector<R> r = {
            box("back button", at.back, ms.back),
            box("collection button", at.collection, ms.collection),
            box("glove button", at.glove, ms.glove),
            box("exchange button", at.exchange, ms.exchange),
            box("level mark", at.levelMark, ms.levelMark, {}, M::kLevelMarkScale),
            box("level number (2 digits)", at.levelNumber, {2 * lv.cell.w, lv.cell.h}, {}, lv.scale),
            box("title badge", at.titleBadge, ms.titleBadge, {}, M::kTitleBadgeScale),
            box("countdown panel", at.countdownPanel, ms.countdownPanel),
            box("gold panel", at.goldPanel, ms.goldPanel),
            slot,
            box("grab button (bobbing)", {at.grab.x, M::kGrabBobLow},
                {ms.grab.w, ms.grab.h + M::kGrabBobHigh - M::kGrabBobLow}),
            box("change-hand button", at.changeHand, ms.changeHand),
        };
        layout("machine", r, W, H, p);
        // The pat button shows only while grabbing, when the coin slot, grab and change-hand buttons are hidden.
        layout("machine (grabbing)", {r[0], r[1], r[2], r[3], box("pat button", at.pat, ms.pat)}, W, H, p);
        // Its pads must show either side of the grab hand's arm.
        if ((ms.pat.w - 110) / 2 < 40) p->push_back("machine: the grab hand's arm hides the pat button");
        // The experience bar runs under the level row and must clear the side column and the gold panel.
        std::vector<R> bar = {box("experience bar", at.expBack, ms.expBack, M::kExpBarAnchor), r[0], r[1], r[8]};
        // Compares the bar with the back button, the collection button and the gold panel only.
        // The level mark, its number and the badge are left out of this set.
        layout("machine", bar, W, H, p);
        // The fill and its bar are compared by their right ends, so a fill that starts further in
        // must be shorter by as much.
        if (at.expFill.x + s.w(P::kExpFill) > at.expBack.x + ms.expBack.w)
            p->push_back("machine: the experience fill is longer than its bar");
        // First-play guides stay on screen.
        layout("machine guide", {box("coin guide", M::kCoinGuide, s.size(P::kCoinGuide))}, W, H, p);
        // The guides get one call each: they are tested against the screen's bounds but not
        // against each other or the buttons they point at.
        layout("machine guide", {box("grab guide", M::grabGuide(s.size(P::kGrabGuide)), s.size(P::kGrabGuide))}, W, H, p);
        layout("machine guide", {box("glove guide", M::gloveGuide(at.glove, s.size(P::kGloveGuide)), s.size(P::kGloveGuide))}, W, H, p);
        const Layout::Size banner = s.size("dikuang.png"), heading = s.size("chenghao01.png"),
                           frame = s.size("ui_chenghao_button_01.png");
        const Layout::Point centre = {0.5, 0.5};
        // The heading and the frame are placed in the banner's own coordinates, so the area here
        // is the banner and not the screen.
        layout("new-title banner", {box("heading", M::Banner::heading(banner, heading), heading, centre),
                                    box("frame", M::Banner::frame(banner, frame), frame, centre)},
               banner.w, banner.h, p);
        if (ms.titleBadge.w > frame.w || ms.titleBadge.h > frame.h)
            p->push_back("new-title banner: the title picture does not fit its frame");
    }
    // Title screen (no advert bar).
    {
        namespace T = Layout::Title;
        namespace TP = Layout::Title::Picture;
        // Here the helper looks up the size itself from the picture's name. The position has to
        // match the anchor: start and settings are given by their centre, the others by the
        // default anchor.
        auto box = [&](const char* what, Layout::Point at, const char* picture, Layout::Point anchor = {}) {
            Layout::Rect b = Layout::bounds(at, s.size(picture), anchor);
            return R{what, b.x, b.y, b.w, b.h};
        };
        // Needed twice: the offer wall is placed with the size of the feedback button, so a larger
        // feedback picture can affect both boxes.
        const Layout::Size feedback = s.size(TP::kFeedback);
        const Layout::Point centre = {0.5, 0.5};
        std::vector<R> r = {
            box("start", T::start(), TP::kStart, centre),
            box("settings", T::settings(), TP::kSettings, centre),
            box("credits", T::credits(0), TP::kCredits),
            box("feedback", T::feedback(feedback, 0), TP::kFeedback),
            box("offer wall", T::offerWall(feedback, 0), TP::kOfferWall),
            box("claim / countdown panel", T::claim(s.size(TP::kClaim), 0), TP::kClaim),
        };
        layout("title screen", r, W, H, p);
        // The seconds are the last two digits. If they start at x = 70 and a cell is 12 wide, they
        // end at 94, and the panel must be at least that wide.
        if (T::countdown().seconds + 2 * T::kDigitCell.w > s.w(TP::kPanel))
            p->push_back("title screen: the countdown digits run past their panel");
    }
    // Zone selection.
    {
        namespace Z = Layout::Zones;
        const Layout::Size highlight = s.size(Z::kHighlight), plate = s.size(Z::kPlate), back = s.size(Z::kReturn);
        // The button takes its size from the highlight picture and not from the zone's icon, which
        // is why the icons are compared with the button at the end of this block.
        const Layout::Size button = Z::buttonSize(highlight);
        const Layout::Point backAt = Z::returnButton(back, 0);
        const Layout::Point goldAt = Z::goldPlate(s.size(Z::kGoldPlate), backAt, back);
        std::vector<R> r = {{"return button", backAt.x, backAt.y, back.w, back.h},
                            {"gold plate", goldAt.x, goldAt.y, s.w(Z::kGoldPlate), s.h(Z::kGoldPlate)}};
        // The layout gives centres while R wants the lower left corner, so half the size is taken
        // off: a button of 100 x 60 centred on (160, 200) starts at (110, 170).
        for (const Z::Zone& z : Z::kZones) {
            const Layout::Point c = Z::centre(z, 0);
            double x = c.x - button.w / 2, y = c.y - button.h / 2;
            r.push_back({std::string(z.name) + " button", x, y, button.w, button.h});
            // The plate hangs below the button's bottom; it may touch the button it labels.
            const Layout::Point on = Z::plateOnButton(highlight, plate);
            // Only the part that hangs down is entered, at most kPlateDrop high. A plate 30 points
            // high with a drop of 20 counts as its lowest 20; with its full height it would be
            // reported as overlapping the very button it labels.
            r.push_back({std::string(z.name) + " plate", x + on.x, y + on.y, plate.w, std::min(plate.h, Z::kPlateDrop)});
        }
        layout("zone selection", r, W, H, p);
        for (const Z::Zone& z : Z::kZones)
            if (s.w(z.icon) > button.w || s.h(z.icon) > button.h)
                p->push_back(std::string("zone selection: ") + z.icon + " is larger than its button");
    }
    // Collection book: seven lines in view, five cards and the reward button in a row.
    {
        namespace B = Layout::Book;
        namespace BP = Layout::Book::Picture;
        const Layout::Size panel = s.size(BP::kPanel), row = s.size(BP::kRow), card = s.size(fmt(BP::kCard, 1));
        // Short names for the panel's and the row's height and width. Cards are measured inside a
        // row and rows inside the panel, so the comparisons below go from the outside in.
        double P = panel.h, PW = panel.w, Rh = row.h, RW = row.w;
        if (PW > W || P > H) p->push_back("collection book: the panel is larger than the screen");
        // The view may fall short of seven full rows by kOpenTrim and no more; the tiny extra
        // margin keeps rounding from failing an exact fit.
        if (B::view(panel).h < B::kLinesInView * Rh - B::kOpenTrim - 1e-6)
            p->push_back("collection book: the view does not hold the seven lines");
        if (RW > PW) p->push_back("collection book: a row is wider than the panel");
        if (card.h + B::kCardStart.y > Rh) p->push_back("collection book: the cards are taller than a row");
        // Cards are counted from 0, so the last one in a row has the index kCardsInRow - 1, and
        // its right end is where the line of cards stops.
        double cardsEnd = B::card(B::kCardsInRow - 1, card).x + card.w;
        // Takes the widest of the button pictures that the data files name, since the reward
        // button can appear in several looks. It stays 0 when there are none, and the cards may
        // then use the full row.
        double buttonW = 0;
        for (const ReferencedFrame& ref : refs)
            if (ref.look == "button" || ref.look == "button_off" || ref.look == "claimed" || ref.look == "button_down") {
                buttonW = std::max(buttonW, ref.width);
                if (ref.height > Rh) p->push_back("collection book: \"" + ref.name + "\" is taller than a row");
            }
        // The button stands at the right end of the row. In a row of 300 points with a button of
        // 60, the cards have to end by 240.
        if (cardsEnd > RW - buttonW) p->push_back("collection book: the cards run into the reward button");
    }
    // Settings, chooser, share, whack and win screens.
    {
        namespace St = Layout::Settings;
        namespace SP = Layout::Settings::Picture;
        auto box = [&](const char* what, Layout::Point at, const std::string& picture, Layout::Point anchor = {}) {
            Layout::Rect b = Layout::bounds(at, s.size(picture), anchor);
            return R{what, b.x, b.y, b.w, b.h};
        };
        const Layout::Size panel = s.size(SP::kPanel), patButton = s.size(SP::kPat);
        double PW = panel.w, PH = panel.h;
        // These places are relative to the panel, so the list is checked against the panel's size;
        // the panel itself is then checked, centred, against the screen. Both together keep the
        // controls on screen. The place of the Tencent button is worked out from the size of the
        // Sina one.
        std::vector<R> r = {
            box("back", St::back(panel, s.size(SP::kBack), 0), SP::kBack),
            box("sound", St::sound(panel, s.size(SP::kSound)), SP::kSound),
            box("music", St::music(panel, s.size(SP::kSound), s.size(SP::kMusic)), SP::kMusic),
            box("pat", St::pat(panel, patButton, St::kSettingsModes), SP::kPat),
            box("shake", St::shake(panel, patButton, s.size(SP::kShake), St::kSettingsModes), SP::kShake),
            box("share Sina", St::shareSina(s.size(SP::kShareSina)), SP::kShareSina),
            box("share Tencent", St::shareTencent(s.size(SP::kShareSina)), SP::kShareTencent),
        };
        layout("settings panel", r, PW, PH, p);
        layout("settings", {{"panel", W / 2 - PW / 2, H / 2 - PH / 2, PW, PH}}, W, H, p);
        const Layout::Size chooser = s.size(SP::kChooserPanel);
        double CW = chooser.w, CH = chooser.h;
        // The same pat and shake functions serve the settings panel and this one, differing in the
        // panel size and the modes passed in. Both uses need a check, as a change that suits one
        // may break the other.
        layout("control-mode chooser", {box("pat", St::pat(chooser, patButton, St::kChooserModes), SP::kPat),
                                        box("shake", St::shake(chooser, patButton, s.size(SP::kShake), St::kChooserModes), SP::kShake)},
               CW, CH, p);
        layout("control-mode chooser", {{"panel", W / 2 - CW / 2, H / 2 - CH / 2, CW, CH}}, W, H, p);
        namespace Sh = Layout::Share;
        namespace ShP = Layout::Share::Picture;
        const Layout::Size cancel = s.size(ShP::kCancel);
        layout("share screen", {box("cancel", Sh::cancel(cancel, 0), ShP::kCancel),
                                box("send", Sh::send(s.size(ShP::kSend), cancel, 0), ShP::kSend)},
               W, H, p);
        const Layout::Rect frame = Layout::bounds(Sh::frame(0), s.size(ShP::kFrame), {0.5, 0.5});
        // Tested on its own, so the frame is held to the screen but not compared with the cancel
        // and send buttons.
        layout("share screen", {{"frame", frame.x, frame.y, frame.w, frame.h}}, W, H, p);
        // The text box, in the frame's coordinates.
        const Layout::Rect text = Layout::bounds(Sh::textBox(0), Sh::kTextBox, {0.5, 0.5});
        // Both rectangles are in screen coordinates while the area starts at the frame's corner,
        // so that corner is subtracted: a text box at x = 40 in a frame at x = 30 is checked at
        // 10.
        layout("share screen frame", {{"text box", text.x - frame.x, text.y - frame.y, text.w, text.h}}, frame.w, frame.h, p);
        namespace Wh = Layout::Whack;
        namespace WhP = Layout::Whack::Picture;
        layout("whack-the-loach", {box("skip", Wh::skip(s.size(WhP::kSkip)), WhP::kSkip),
                                   box("gold panel", Wh::goldPanel(s.size(WhP::kGoldPanel)), WhP::kGoldPanel)},
               W, H, p);
        namespace WP = Layout::Win::Picture;
        if (s.h(WP::kVictory) < Layout::Win::kGoldBelowTop + 25) p->push_back("win screen: the gold label would fall off the victory picture");
        layout("win screen", {box("trophy", Layout::Win::trophy(s.size(WP::kTrophy), 0), WP::kTrophy)}, W, H, p);
        namespace Ch = Layout::Chest;
        namespace ChP = Layout::Chest::Picture;
        // The background and the title get separate calls, as a title lying on the background is
        // not a collision.
        layout("treasure chest", {box("background", Ch::middle(), ChP::kBackground, {0.5, 0.5})}, W, H, p);
        layout("treasure chest", {box("title", Ch::title(), ChP::kTitle, {0.5, 0.5})}, W, H, p);
    }
}

// Checks the number pictures both ways: one that is not in the table is unexpected, and a table
// entry that was not met is missing. Those that match by name must also agree in cell size and
// characters.
void charMapRules(const Catalog& c, std::vector<std::string>* p) {
    struct Want {
        const char* file;
        double w, h;
        const char* chars;
    };
    // Cell sizes are in points, like the catalogue's. The characters are compared as one string,
    // so their order matters too: it decides which cell holds which glyph, and in the last two
    // pictures the slash comes first.
    const Want want[] = {{"ui_gold_number.png", 11, 11, "0123456789"},   {"ui_shoutao_number.png", 12, 13, "0123456789"},
                         {"ui_duihuan_number.png", 13, 14, "0123456789"}, {"ui_dengji_number.png", 17, 18, "0123456789"},
                         {"ui_daojishishuzi.png", 14, 13, "0123456789"}, {"ui_daniqiu_jia.png", 28, 35, "/0123456789"},
                         {"ui_daniqiu_jian.png", 28, 35, "/0123456789"}};
    std::set<std::string> seen;
    for (const CharMapSpec& m : c.charMaps()) {
        seen.insert(m.file);
        // Stays null when no entry bears the file's name, which is how an unexpected picture is
        // told apart.
        const Want* w = nullptr;
        for (const Want& x : want)
            if (m.file == x.file) w = &x;
        if (!w) {
            p->push_back("unexpected char map \"" + m.file + "\"");
            continue;
        }
        if (m.cellW != w->w || m.cellH != w->h || m.chars != w->chars)
            p->push_back("char map \"" + m.file + "\" has the wrong cells or characters");
    }
    for (const Want& x : want)
        if (!seen.count(x.file)) p->push_back(std::string("char map \"") + x.file + "\" is missing");
}

// A property list read back: frame name -> rectangle, and the texture's declared size.
struct ReadSheet {
    // Left, top, width and height in pixels of the texture, with y counted from the top row. A map
    // keeps one rectangle per name, so a frame written twice shows up as a lower frame count in
    // checkWritten.
    std::map<std::string, std::array<int, 4>> frames;
    int width = 0, height = 0;
    std::string texture;
    // No real value is -1, so a property list without a format cannot pass for one with the wanted
    // number 2.
    int format = -1;
};

// Fails with a message when the file cannot be read, a section is missing, or a frame entry is
// malformed or contradicts itself. Missing metadata is not a failure here: the fields keep their
// defaults, and checkWritten finds that they do not match the texture. On failure, out may already
// hold some frames.
bool readPlist(const std::string& path, ReadSheet* out, std::string* error) {
    std::string x;
    if (!readFile(path, &x)) {
        *error = "cannot read " + path;
        return false;
    }
    // Deliberately strict: the keys must come in this order, the offset must be zero and the frame
    // not rotated. Group 1 is the name, 2 to 5 the rectangle, 6 and 7 the size of the colour
    // rectangle, 8 and 9 the source size. It is static so that the pattern is compiled once and
    // not for each sheet.
    static const std::regex frameRe(
        R"(<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(-?\d+),(-?\d+)\},\{(-?\d+),(-?\d+)\}\}</string>\s*<key>offset</key>\s*<string>\{0,0\}</string>\s*<key>rotated</key>\s*<false/>\s*<key>sourceColorRect</key>\s*<string>\{\{0,0\},\{(\d+),(\d+)\}\}</string>\s*<key>sourceSize</key>\s*<string>\{(\d+),(\d+)\}</string>\s*</dict>)");
    size_t framesAt = x.find("<key>frames</key>"), metaAt = x.find("<key>metadata</key>");
    if (framesAt == std::string::npos || metaAt == std::string::npos) {
        *error = path + " lacks its frames or metadata";
        return false;
    }
    // Cut down to the frames section, so that neither the pattern nor the count of entries can
    // pick up something from the metadata.
    std::string body = x.substr(framesAt, metaAt - framesAt);
    size_t count = 0;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), frameRe); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::array<int, 4> r = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
        // Frames are stored untrimmed, so the three sizes must be the same: a rectangle of 40 x 20
        // needs a colour rectangle and a source size of 40 x 20 too.
        if (std::stoi(m[6]) != r[2] || std::stoi(m[7]) != r[3] || std::stoi(m[8]) != r[2] || std::stoi(m[9]) != r[3]) {
            *error = path + ": frame \"" + m[1].str() + "\" has inconsistent sizes";
            return false;
        }
        out->frames[m[1]] = r;
        ++count;
    }
    // The regex search silently skips an entry it cannot match, so the entries are counted a
    // second time by their key alone. With 12 keys and 11 matches, one entry is reported as
    // malformed. The closing tag in the search text keeps the "frames" key from counting.
    size_t entries = 0;
    for (size_t at = body.find("<key>frame</key>"); at != std::string::npos; at = body.find("<key>frame</key>", at + 1)) ++entries;
    if (entries != count) {
        *error = path + ": " + std::to_string(entries - count) + " frame entries are malformed";
        return false;
    }
    std::string meta = x.substr(metaAt);
    std::smatch m;
    if (std::regex_search(meta, m, std::regex(R"(<key>format</key>\s*<integer>(\d+)</integer>)"))) out->format = std::stoi(m[1]);
    if (std::regex_search(meta, m, std::regex(R"(<key>size</key>\s*<string>\{(\d+),(\d+)\}</string>)"))) {
        out->width = std::stoi(m[1]);
        out->height = std::stoi(m[2]);
    }
    if (std::regex_search(meta, m, std::regex(R"(<key>textureFileName</key>\s*<string>([^<]+)</string>)"))) out->texture = m[1];
    return true;
}

// Reads the size from the first 24 bytes without decoding the picture: the signature, then the
// header chunk with width and height, highest byte first, so 00 00 04 00 means 1024. On failure w
// and h are left as they were, and callers set them to 0 beforehand.
bool pngSize(const std::string& path, int* w, int* h) {
    std::ifstream f(path, std::ios::binary);
    unsigned char b[24];
    if (!f.read(reinterpret_cast<char*>(b), 24)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    *w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    *h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    return true;
}

// Attribute values of an XML file, by attribute name (a light scan: the files are our own output).
std::vector<std::string> attributes(const std::string& path, const std::string& attr) {
    std::vector<std::string> v;
    std::string x;
    // A file that cannot be read gives an empty list, the same as a file without the attribute, so
    // callers test for the file first.
    if (!readFile(path, &x)) return v;
    // The word boundary and the equals sign make the name match whole: "imgname" does not pick up
    // "imgnamenormal". The name goes into the pattern as it is, so it must not contain regex
    // characters. Values come back undecoded and may be empty.
    std::regex re("\\b" + attr + "\\s*=\\s*\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(x.begin(), x.end(), re); it != std::sregex_iterator(); ++it) v.push_back((*it)[1]);
    return v;
}

// Ink from this alpha on counts as opaque: a soft glow may fade out at a frame's edge, a line or a
// fill may not, as the edge would cut it flat.
constexpr int kOpaqueAlpha = 128;
// Any ink a char-map cell holds in its outermost pixels: glyphs keep a clear margin all round.
constexpr int kGlyphAlpha = 16;

// The sides of the w x h block at (x, y) of an ARGB32 picture whose outermost pixels hold ink of
// at least minAlpha, as "left, top" (empty when none do).
std::string inkedSides(cairo_surface_t* s, int x, int y, int w, int h, int minAlpha) {
    // Reads the pixels directly, without bounds checks: the block must lie inside the picture,
    // which must be ARGB32 and already flushed. readArgb sees to the last two and the callers to
    // the first.
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Rows are stride bytes apart, which may be more than the width times four. A pixel is one
    // 32-bit number with alpha in its top byte, so shifting works whatever the machine's byte
    // order: 0xFF102030 gives 255.
    auto alpha = [&](int px, int py) { return int(reinterpret_cast<const uint32_t*>(data + py * stride)[px] >> 24); };
    bool left = false, right = false, top = false, bottom = false;
    // One pass down the rows covers the left and right columns, the next the top and bottom rows.
    // A corner pixel belongs to both, so ink in the top left corner alone reports "left, top".
    for (int j = y; j < y + h; ++j) {
        left = left || alpha(x, j) >= minAlpha;
        right = right || alpha(x + w - 1, j) >= minAlpha;
    }
    for (int i = x; i < x + w; ++i) {
        top = top || alpha(i, y) >= minAlpha;
        bottom = bottom || alpha(i, y + h - 1) >= minAlpha;
    }
    std::string r;
    for (auto [on, name] : {std::pair{left, "left"}, {right, "right"}, {top, "top"}, {bottom, "bottom"}})
        if (on) r += (r.empty() ? "" : ", ") + std::string(name);
    return r;
}

// The picture at path as ARGB32, or null (with no surface to free) when it cannot be read so.
cairo_surface_t* readArgb(const std::string& path) {
    // On failure cairo returns a surface in an error state and not a null pointer, so the status
    // has to be asked for and the surface destroyed in that case as well.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) {
        // Cairo wants a flush before the pixels are read directly. The caller now owns the surface
        // and has to destroy it; given null, both callers pass over the ink check for that
        // picture.
        cairo_surface_flush(s);
        return s;
    }
    cairo_surface_destroy(s);
    return nullptr;
}

}  // namespace

// Checks the catalogue in memory, without touching the output directory. It appends to problems
// and carries on after a failure, so one run lists as much as it can; nothing appended means that
// it passed.
void checkCatalog(const Catalog& catalog, const std::vector<ReferencedFrame>& refs, std::vector<std::string>* problems) {
    std::set<std::string> have;
    for (const SheetSpec& s : catalog.sheets()) have.insert(s.name);
    for (const std::string& s : kSheets)
        if (!have.count(s)) problems->push_back("sheet \"" + s + "\" is missing");
    for (const std::string& s : have)
        if (std::find(kSheets.begin(), kSheets.end(), s) == kSheets.end()) problems->push_back("unexpected sheet \"" + s + "\"");

    // Collects the names that somebody needs, from the screens and then from the data files. The
    // loop over the catalogue below reports what is not in it, so it has to be filled before that
    // loop starts.
    std::set<std::string> used;
    for (const Screen& sc : screens()) {
        for (const std::string& n : sc.frames) {
            used.insert(n);
            // Set by find() only when the frame exists, and read only in that case.
            std::string sheet;
            if (!catalog.find(n, &sheet)) problems->push_back(sc.name + " needs \"" + n + "\", which no sheet holds");
            else if (!sc.sheets.count(sheet))
                problems->push_back(sc.name + " needs \"" + n + "\", but its sheet \"" + sheet + "\" is not loaded there");
        }
    }
    // Pictures the data files name, and the title pictures a level table may pick.
    for (const ReferencedFrame& r : refs) used.insert(r.name);
    for (const SheetSpec& s : catalog.sheets())
        for (const FrameSpec& f : s.frames) {
            int n;
            // Title pictures are accepted whatever their number, but only in Grab_Resource, the
            // one sheet where checkPackage lets LevName.xml find them. On another sheet they are
            // reported as unexpected unless a screen or data file names them.
            if (std::sscanf(f.name.c_str(), "ui_chenghao_L%d.png", &n) == 1 && s.name == "Grab_Resource") used.insert(f.name);
            if (f.name == "niqiu_Nu00.png") used.insert(f.name);  // a remote table may set a kind's gold to 0
            if (!used.count(f.name)) problems->push_back("unexpected frame \"" + f.name + "\" in \"" + s.name + "\"");
            // Only receives the result; what counts is whether pixelSize can turn the points into
            // whole pixels. A frame that fails would have no exact rectangle in a texture.
            int px;
            if (!pixelSize(f.w, &px) || !pixelSize(f.h, &px))
                problems->push_back("frame \"" + f.name + "\" is not a whole number of pixels");
        }
    Sizes sizes{catalog, problems};
    sizeRules(sizes);
    layoutRules(sizes, refs);
    charMapRules(catalog, problems);
}

// Reads the sheets and number pictures back from outDir and compares them with the catalogue, so
// it must run after they are written. A sheet whose property list cannot be read is reported and
// skipped, and the rest are still checked.
void checkWritten(const std::string& outDir, const Catalog& catalog, std::vector<std::string>* problems) {
    for (const SheetSpec& s : catalog.sheets()) {
        ReadSheet r;
        std::string err;
        if (!readPlist(outDir + "/" + s.name + ".plist", &r, &err)) {
            problems->push_back(err);
            continue;
        }
        // They stay 0 when the picture cannot be read. The frames then also count as lying outside
        // the texture, so one bad picture can bring a string of messages.
        int pw = 0, ph = 0;
        if (!pngSize(outDir + "/" + s.name + ".png", &pw, &ph)) problems->push_back(s.name + ".png is not a PNG picture");
        if (r.format != 2 || r.texture != s.name + ".png" || r.width != pw || r.height != ph || pw > kMaxTexture || ph > kMaxTexture)
            problems->push_back(s.name + ".plist: metadata does not match its texture");
        // Catches extra frames, which the loop below cannot see because it goes by the catalogue's
        // names; that loop in turn names the ones missing.
        if (r.frames.size() != s.frames.size()) problems->push_back(s.name + ".plist: frame count differs from the catalogue");
        // A copy in a vector, because the search for overlaps needs the frames sorted by height
        // and the map keeps them by name.
        std::vector<std::pair<std::string, std::array<int, 4>>> rects(r.frames.begin(), r.frames.end());
        for (const FrameSpec& f : s.frames) {
            auto it = r.frames.find(f.name);
            if (it == r.frames.end()) {
                problems->push_back(s.name + ".plist lacks \"" + f.name + "\"");
                continue;
            }
            const auto& q = it->second;
            int ew = 0, eh = 0;
            pixelSize(f.w, &ew);
            pixelSize(f.h, &eh);
            if (q[2] != ew || q[3] != eh) problems->push_back(s.name + ".plist: \"" + f.name + "\" is mis-sized");
            if (q[0] < 0 || q[1] < 0 || q[0] + q[2] > pw || q[1] + q[3] > ph)
                problems->push_back(s.name + ".plist: \"" + f.name + "\" lies outside the texture");
        }
        // The drawing of each frame stays inside it: ink at an edge is a tail or a tip cut flat.
        if (cairo_surface_t* texture = readArgb(outDir + "/" + s.name + ".png")) {
            for (const FrameSpec& f : s.frames) {
                auto it = r.frames.find(f.name);
                // Frames meant to fill or tile may have ink at their edges and are exempt. Missing
                // ones were already reported above.
                if (it == r.frames.end() || reachesEdge(f.name)) continue;
                const auto& q = it->second;
                // Keeps inkedSides from reading beyond the pixel data. The limits come from the
                // surface that was actually loaded, and empty rectangles are left out as they have
                // no outermost pixels.
                if (q[0] < 0 || q[1] < 0 || q[2] <= 0 || q[3] <= 0 || q[0] + q[2] > cairo_image_surface_get_width(texture) ||
                    q[1] + q[3] > cairo_image_surface_get_height(texture))
                    continue;  // reported above as outside the texture
                std::string sides = inkedSides(texture, q[0], q[1], q[2], q[3], kOpaqueAlpha);
                if (!sides.empty()) problems->push_back(s.name + ": \"" + f.name + "\" is cut by its edge (" + sides + ")");
            }
            cairo_surface_destroy(texture);
        }
        // Sorted by top edge, so the loop below can stop early: once a frame starts at or below
        // the bottom of the current one, those after it do too. For a frame from y = 0 to 50, the
        // first one with y = 50 ends the search.
        std::sort(rects.begin(), rects.end(), [](const auto& a, const auto& b) { return a.second[1] < b.second[1]; });
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size() && rects[j].second[1] < rects[i].second[1] + rects[i].second[3]; ++j) {
                // The sorting and the loop's condition already show that the two share some rows,
                // apart from empty frames, so only the columns are compared. Frames that merely
                // touch do not overlap.
                const auto &a = rects[i].second, &b = rects[j].second;
                if (a[0] < b[0] + b[2] && b[0] < a[0] + a[2])
                    problems->push_back(s.name + ".plist: \"" + rects[i].first + "\" and \"" + rects[j].first + "\" overlap");
            }
    }
    for (const CharMapSpec& m : catalog.charMaps()) {
        int w = 0, h = 0, cw = 0, ch = 0;
        pixelSize(m.cellW, &cw);
        pixelSize(m.cellH, &ch);
        // The picture must be exactly one row of cells: 11 characters need a width of 11 cells and
        // a height of one. A mismatch skips the glyph check, which would otherwise read the wrong
        // places or run off the picture.
        if (!pngSize(outDir + "/" + m.file, &w, &h) || w != cw * int(m.chars.size()) || h != ch) {
            problems->push_back(m.file + " does not hold " + std::to_string(m.chars.size()) + " cells of its size");
            continue;
        }
        // A label sets its cells side by side: a glyph reaching its cell's edge is cut there.
        if (cairo_surface_t* picture = readArgb(outDir + "/" + m.file)) {
            for (size_t i = 0; i < m.chars.size(); ++i) {
                // The cell of character i starts at i times the cell's width; with cells 28 pixels
                // wide, the third one starts at 56. The size test above guarantees that the last
                // cell lies inside the picture. The lower threshold is used, so even faint ink at
                // the edge counts.
                std::string sides = inkedSides(picture, int(i) * cw, 0, cw, ch, kGlyphAlpha);
                if (!sides.empty())
                    problems->push_back(m.file + ": glyph '" + std::string(1, m.chars[i]) + "' leaves its cell (" + sides + ")");
            }
            cairo_surface_destroy(picture);
        }
    }
}

// Checks the finished directory as a whole and without the catalogue: the names in the data files
// must lead to frames in the written sheets. It must run after both the sheets and the data files
// are in place.
void checkPackage(const std::string& outDir, std::vector<std::string>* problems) {
    namespace fs = std::filesystem;
    // Which sheet holds each frame, read from the written property lists.
    std::map<std::string, std::string> sheetOf;
    for (const std::string& s : kSheets) {
        ReadSheet r;
        std::string err;
        if (!readPlist(outDir + "/" + s + ".plist", &r, &err)) {
            problems->push_back(err);
            continue;
        }
        // If two sheets held the same name, the one later in kSheets would win; the catalogue
        // refuses such doubles when a frame is added.
        for (auto& [name, rect] : r.frames) sheetOf[name] = s;
    }
    // Tests two things: that some sheet holds the picture, and that this sheet is loaded where the
    // picture is shown. The second matters because a picture can be in the package and still be
    // out of reach on its screen.
    auto need = [&](const std::string& file, const std::string& name, const std::set<std::string>& sheets) {
        auto it = sheetOf.find(name);
        if (it == sheetOf.end()) problems->push_back(file + " names \"" + name + "\", which no sheet holds");
        else if (!sheets.count(it->second))
            problems->push_back(file + " names \"" + name + "\", but its sheet \"" + it->second + "\" is not loaded where it is shown");
    };
    std::string lev = outDir + "/LevName.xml";
    // The data files are optional here: one that does not exist is passed over without a message.
    // In LevName.xml the attribute is a number, so "5" is looked up as "ui_chenghao_L5.png"; atoi
    // turns text without a leading number into 0.
    if (fs::exists(lev))
        for (const std::string& v : attributes(lev, "namelv")) need("LevName.xml", fmt("ui_chenghao_L%d.png", std::atoi(v.c_str())), {"Grab_Resource"});
    std::string reward = outDir + "/RewardResInfo.xml";
    if (fs::exists(reward)) {
        std::set<std::string> book = machineSheets(0);
        // Here the values are whole frame names, passed on as they are, even for namelv, which is
        // a number in LevName.xml. An empty value is looked up too and reported.
        for (const char* a : {"namelv", "imgnamenormal", "imgnameselect", "imgnameenable", "imgnamegot"})
            for (const std::string& v : attributes(reward, a)) need("RewardResInfo.xml", v, book);
    }
    std::string box = outDir + "/BoxItem.xml";
    if (fs::exists(box)) {
        std::set<std::string> chest = machineSheets(0);
        chest.insert("Succeed_Resource");
        // An item may leave its picture empty, so only filled-in names are looked up. The chest's
        // sheets are the machine's for zone 0 plus Succeed_Resource, the same as in screens().
        for (const std::string& v : attributes(box, "imgname"))
            if (!v.empty()) need("BoxItem.xml", v, chest);
    }
    std::uintmax_t total = 0;
    // With an error code the walk does not throw: a directory that cannot be opened ends the loop,
    // and the total then covers what was read until then.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(outDir, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    std::fprintf(stderr, "artgen: package size %.1f MB\n", total / 1048576.0);
    // The limit is 20 x 1024 x 1024 = 20971520 bytes, the same unit as the printed figure; a
    // package of exactly that size still passes.
    if (total > 20u * 1024 * 1024) problems->push_back("the package is larger than 20 MB");
}

}  // namespace artgen

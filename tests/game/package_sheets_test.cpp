// Every sheet of the generated package through the engine: each screen's frames in sheets it has loaded; char maps.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/PackageDir.h"

namespace {

// Checks that each screen finds the frames it shows in sprite sheets loaded by then. One half
// builds a list of screens, each with its sheets and frame names, from number patterns, fixed
// names and names in the XML data files. The other half loads the sheets once through the engine's
// cache and maps each declared frame name to the sheets that hold it; the screen test joins both
// halves through that map. SetUpTestSuite has to fill the shared maps before a test reads them. A
// separate test measures the character images.
std::string fmt(const char* format, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}
// snprintf cuts at 127 characters, so an overlong name comes out shortened and cannot overrun the
// buffer.
std::string fmt(const char* format, const char* s, int a = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, s, a);
    return buf;
}
std::string fmt2(const char* format, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

using Names = std::vector<std::string>;

void add(Names& to, const Names& more) { to.insert(to.end(), more.begin(), more.end()); }
// format expanded for first..last
Names range(const char* format, int first, int last) {
    Names out;
    for (int i = first; i <= last; ++i) out.push_back(fmt(format, i));
    return out;
}

// Prefixes of the hand frames: "nvren" leads to nvren_shou_zhua_1.png, for example.
const char* const kHands[] = {"normal", "laoren", "nvren"};

// Pictures 1..35 and 50..52 in five poses of two frames each: 38 * 5 * 2 = 380 names.
Names loachPictures() {
    std::vector<int> p;
    for (int i = 1; i <= 35; ++i) p.push_back(i);
    for (int i = 50; i <= 52; ++i) p.push_back(i);
    Names out;
    for (int n : p)
        for (const char* f : {"daiji_%d_%d.png", "daiji2_%d_%d.png", "tiaoxia_%d_%d.png", "zhua_%d_%d.png", "shoutao_%d_%d.png"})
            for (int frame = 1; frame <= 2; ++frame) out.push_back(fmt2(f, n, frame));
    return out;
}

// Four strips for each scenery; "haidi" gives background_haidi01.png to background_haidi04.png.
Names sceneryStrips(const std::vector<std::string>& sceneries) {
    Names out;
    for (const std::string& s : sceneries)
        for (int i = 1; i <= 4; ++i) out.push_back(fmt("background_%s0%d.png", s.c_str(), i));
    return out;
}

// ---------------------------------------------------------------------------------------------
// The data files name pictures too.

std::vector<TiXmlElement*> items(TiXmlDocument& doc, const char* file, const char* root, const char* section) {
    std::vector<TiXmlElement*> out;
    // The elements handed out belong to doc. The caller must keep it alive while using them, and a
    // second call with the same doc ends the life of the first call's elements.
    doc = TiXmlDocument(test::packagePath(file).c_str());
    // An unreadable file gives an empty list, and so does a missing root or section, because each
    // step below passes a null on.
    if (!doc.LoadFile()) return out;
    TiXmlElement* r = doc.FirstChildElement(root);
    TiXmlElement* s = r ? r->FirstChildElement(section) : nullptr;
    for (TiXmlElement* e = s ? s->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) out.push_back(e);
    return out;
}

// A missing attribute becomes an empty string. As a picture name it stays in the screen's list,
// where the screen test reports it as an empty name; as a number it becomes 0 through atoi.
std::string attr(TiXmlElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? v : "";
}

Names titlePictures() {
    std::set<int> numbers = {0, 5};  // level 0 and 99 show 0; 5 is an entry's default
    TiXmlDocument doc;
    // The set merges levels that share a title picture, so each picture is asked for once.
    for (TiXmlElement* e : items(doc, "LevName.xml", "LvData", "Public")) numbers.insert(std::atoi(attr(e, "namelv").c_str()));
    Names out;
    for (int n : numbers) out.push_back(fmt("ui_chenghao_L%d.png", n));
    return out;
}

Names bookPictures() {
    Names out;
    TiXmlDocument doc;
    for (TiXmlElement* e : items(doc, "RewardResInfo.xml", "reward", "Public")) out.push_back(attr(e, "namelv"));
    // Reusing doc is fine at this point: the elements of the first call are no longer needed.
    for (TiXmlElement* e : items(doc, "RewardResInfo.xml", "reward", "Duihuan"))
        for (const char* a : {"imgnamenormal", "imgnameselect", "imgnameenable", "imgnamegot"}) out.push_back(attr(e, a));
    return out;
}

Names chestPictures() {
    Names out;
    TiXmlDocument doc;
    for (TiXmlElement* e : items(doc, "BoxItem.xml", "BoxData", "Public")) out.push_back(attr(e, "imgname"));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Screens: the sheets that are certainly loaded when each one shows, and the frames it shows.

using Sheets = std::set<std::string>;

const Sheets kStartup = {"Chitang_Resource"};  // loaded at launch

// Takes s by value, so the set a caller extends stays unchanged, and a sheet present in both sets
// appears once.
Sheets with(Sheets s, const Sheets& more) {
    s.insert(more.begin(), more.end());
    return s;
}

Sheets titleSheets() { return with(kStartup, {"Start_Resource"}); }

// Zones build on each other: zone 1 adds two sheets to the basic ones, zone 2 adds two more, and
// zone 3 uses the same sheets as zone 2.
Sheets machineSheets(int zone) {
    Sheets s = {"Grab_Resource",   "NiqiuMove_Resource",  "NiqiuMove_Resource2",       "NiqiuMove_Resource3",
                "NiqiuMove_Resource4", "NiqiuMove_Resource5", "NiqiuMove_Resource6",   "NiqiuMove_ResourceShoutao",
                "NiqiuMove_ResourceXiyou", "Boss_Resource", "Boss1_Resource",          "Chitang_Resource",
                "Haidi_Resource",  "Hand_Resource",       "Hand_Resource1",            "Shoutao_Resource",
                "Reward_Resource"};
    if (zone >= 1) s = with(s, {"Shamo_Resource", "Shuichi_Resource"});
    if (zone >= 2) s = with(s, {"Zhaoze_Resource", "NewScene_Resource"});
    // The machine is entered from the zone selection, or on the first play straight from the
    // title screen's control-mode chooser: only the title screen's sheets are certain before it.
    return with(titleSheets(), s);
}

std::vector<std::string> sceneries(int zone) {
    std::vector<std::string> s = {"chitang", "haidi"};
    if (zone >= 1) s.insert(s.end(), {"shamo", "shuichi"});
    if (zone >= 2) s.insert(s.end(), {"zhaoze", "gongchang"});
    // machineSheets adds nothing for zone 3, so the strips of these two sceneries must lie in
    // sheets that zone 2 already loads.
    if (zone >= 3) s.insert(s.end(), {"haidifeixu", "tianye"});
    return s;
}

// One state of the game to check: each name in frames must be held by at least one of the sheets.
// The name appears only in failure messages.
struct Screen {
    std::string name;
    Sheets sheets;
    Names frames;
};

const Names kPondBackground = sceneryStrips({"chitang"});
const Names kBackButton = {"niqiu_youxi_7.png", "niqiu_youxi_8.png"};

// Four screens that do not depend on the zone, then five for each of the four zones: 24 entries in
// all. A screen that starts to show a new frame needs the name added here, or the tests will not
// look for it.
std::vector<Screen> screens() {
    std::vector<Screen> out;

    Names title = {"zhujiemian_5.png", "ui_maohao.png"};
    for (const char* f : {"zhujiemian_1_%d.png", "zhujiemian_2_%d.png", "zhujiemian_3_%d.png", "xinxifankui_1_%d.png"})
        add(title, range(f, 1, 2));
    add(title, range("ui_jifenqiang_0%d.png", 1, 2));
    add(title, range("zhujiemian_4_%d.png", 1, 3));
    out.push_back({"title screen", titleSheets(), title});

    // A copy, so the names added below do not end up in the shared background list.
    Names settings = kPondBackground;
    add(settings, kBackButton);
    add(settings, range("niqiu_shezhi_%d.png", 1, 11));
    // Frame names are compared exactly, including upper and lower case, so this one cannot be part
    // of the range above.
    settings.push_back("niqiu_shezhi_12.PNG");
    add(settings, range("weibo_%d.png", 10, 15));
    add(settings, {"weibo_21.png", "changjing_qipao_01.png"});
    out.push_back({"settings, control-mode chooser and share screen", with(titleSheets(), {"Settings_Resource"}), settings});

    Names credits = kPondBackground;
    add(credits, kBackButton);
    credits.push_back("mingdan_1.png");
    out.push_back({"credits", with(titleSheets(), {"Producer_Resource"}), credits});

    Names zones = kBackButton;
    add(zones, {"ui_beijing.png", "niqiu_youxi_19.png", "ui_peilvkuang.png", "ui_xuanzhong.png", "ui_xinshou.png",
                "ui_zhongji.png", "ui_gaoji.png", "ui_zhuanjia.png"});
    out.push_back({"zone selection", with(titleSheets(), {"Beiqu_Resource", "Grab_Resource"}), zones});

    for (int zone = 0; zone < 4; ++zone) {
        // Goes into the screen's name, so that a failure tells which zone lacks the sheet.
        const std::string z = " (zone " + std::to_string(zone) + ")";
        Names machine = loachPictures();
        add(machine, sceneryStrips(sceneries(zone)));
        add(machine, range("niqiu_youxi_%d.png", 5, 8));
        add(machine, {"ui_shoutao_01.png", "ui_shoutao_03.png", "ui_shoutao_04.png", "ui_duihuan.png", "ui_duihuan_0.png",
                      "ui_duihuan_01.png", "chengjing_kaishi.png", "ui_huanshou_01.png", "ui_huanshou_02.png",
                      "niqiu_youxi_22.png", "niqiu_youxi_23.png", "niqiu_youxi_19.png", "niqiu_youxi_24.png",
                      "ui_dengji_LV.png", "ui_jinyantiao_01.png", "ui_jinyantiao_02.png", "ui_jinbi.png",
                      "chengjing_toubi.png", "huangguan_01.png", "huangguan_02.png", "ui_touding_xiangzi.png",
                      "dikuang.png", "chenghao01.png", "ui_chenghao_button_01.png"});
        add(machine, range("changjing_qipao_0%d.png", 1, 4));
        add(machine, range("ui_toubikou-0%d.png", 1, 3));
        // Padded to two digits: niqiu_Nu01.png up to niqiu_Nu99.png.
        add(machine, range("niqiu_Nu%02d.png", 1, 99));
        add(machine, range("xing%d.png", 1, 3));
        add(machine, range("ui_xinshou_0%d.png", 1, 4));
        // Three hands, four patterns and two frames give 24 names. In the third pattern the last 1
        // is fixed and only the number before it runs.
        for (const char* hand : kHands) {
            for (const char* f : {"%s_niqiu_youxi_02_%d.png", "%s_shou_zhua_%d.png", "%s_shou_zhua_%d_1.png", "%s_shou_aonao_%d.png"})
                for (int i = 1; i <= 2; ++i) machine.push_back(fmt(f, hand, i));
        }
        for (const char* f : {"shou_shoutao_U_%d.png", "shou_shoutao_D_%d.png", "shou_aonao_r_%d.png"}) add(machine, range(f, 1, 2));
        // These names follow the level file, so a title added there is checked without a change
        // here.
        add(machine, titlePictures());
        out.push_back({"machine" + z, machineSheets(zone), machine});

        // The book gets no sheet of its own; its frames must come from what the machine has
        // loaded.
        Names book = kPondBackground;
        add(book, kBackButton);
        add(book, {"niqiu_jihuan_1.png", "niqiu_jihuan_4.png", "ui_souji_suo.png"});
        add(book, bookPictures());
        out.push_back({"collection book" + z, machineSheets(zone), book});

        // The win screen adds one sheet to the machine's. The chest below uses this same set, and
        // whack-the-loach adds one more to it, so frames of the machine's sheets can be used in
        // all three.
        const Sheets win = with(machineSheets(zone), {"Succeed_Resource"});
        Names succeed = range("changjing_shenglihuamian_%d.png", 0, 5);
        add(succeed, range("changjing_jiangbei_%d.png", 0, 1));
        add(succeed, range("ui_souji%02d.png", 1, 35));
        out.push_back({"win screen" + z, win, succeed});

        Names chest = kPondBackground;
        add(chest, {"ui_baoxiang_background.png", "beijingguang.png", "biaoti.png", "ui_shouji_faguang.png", "baoxiangxing.png"});
        add(chest, range("xiangzi0%d.png", 1, 3));
        add(chest, chestPictures());
        out.push_back({"treasure chest" + z, win, chest});

        Names whack = kPondBackground;
        add(whack, {"niqiu_youxi_19.png", "ui_daniqiu_tiaoguo00.png", "ui_daniqiu_tiaoguo01.png", "daniqiu_weizi_da.png",
                    "daniqiu_weizi_ni.png", "daniqiu_weizi_qiu.png", "daniqiu_xingxing_01.png", "daniqiu_xingxing_02.png",
                    "daniqiu_guang.png", "shiti03.png", "jiesuan01.png", "ui_chenghao_button_01.png", "dikuang.png"});
        // Only pictures 1..30 and only their first idle pose, 60 names; the rare pictures 31..35
        // are not asked for here.
        for (int k = 1; k <= 30; ++k) add(whack, {fmt2("daiji_%d_%d.png", k, 1), fmt2("daiji_%d_%d.png", k, 2)});
        add(whack, range("chuizi%d.png", 1, 2));
        add(whack, range("guangxiao%02d.png", 1, 5));
        add(whack, range("xing%d.png", 1, 3));
        out.push_back({"whack-the-loach" + z, with(win, {"Daniqiu_Resource"}), whack});
    }
    return out;
}

// The sheets to load and index. A sheet that a screen names but this list lacks never gets into
// the frame map, and the frames only it holds would be reported as being in no sheet. A new sheet
// therefore goes in here as well as into the sets of the screens that use it.
const char* const kSheets[] = {
    "Chitang_Resource",    "Haidi_Resource",      "Shamo_Resource",      "Shuichi_Resource",
    "Zhaoze_Resource",     "NewScene_Resource",   "Grab_Resource",       "NiqiuMove_Resource",
    "NiqiuMove_Resource2", "NiqiuMove_Resource3", "NiqiuMove_Resource4", "NiqiuMove_Resource5",
    "NiqiuMove_Resource6", "NiqiuMove_ResourceShoutao", "NiqiuMove_ResourceXiyou", "Boss_Resource",
    "Boss1_Resource",      "Hand_Resource",       "Hand_Resource1",      "Shoutao_Resource",
    "Reward_Resource",     "Succeed_Resource",    "Daniqiu_Resource",    "Start_Resource",
    "Beiqu_Resource",      "Settings_Resource",   "Producer_Resource",
};

// The frame names a sheet declares, read straight from its property list.
Names declaredFrames(const std::string& sheet) {
    Names out;
    TiXmlDocument doc(test::packagePath(sheet + ".plist").c_str());
    // The list stays empty when the property list cannot be read, which the sheet test reports as
    // a sheet that declares no frame.
    if (!doc.LoadFile()) return out;
    TiXmlElement* dict = doc.FirstChildElement("plist") ? doc.FirstChildElement("plist")->FirstChildElement("dict") : nullptr;
    for (TiXmlElement* e = dict ? dict->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        // In a property list a key and its value are siblings. The element after the key "frames"
        // is thus the dictionary whose own keys are the frame names.
        if (e->ValueStr() != "key" || !e->GetText() || std::string(e->GetText()) != "frames") continue;
        TiXmlElement* frames = e->NextSiblingElement();
        // Stepping from key to key skips the value that stands between two names.
        for (TiXmlElement* k = frames ? frames->FirstChildElement("key") : nullptr; k; k = k->NextSiblingElement("key"))
            if (k->GetText()) out.push_back(k->GetText());
    }
    return out;
}

// Every sheet read once through the engine's cache; frame name -> the sheets that declare it.
class PackageSheets : public ::testing::Test {
protected:
    // gtest calls this once before the suite's first test, so the sheets are loaded a single time
    // and the tests share the result.
    static void SetUpTestSuite() {
        // Must exist before the first sheet is loaded, since it collects the errors logged in the
        // loop.
        eng::LogCapture log;
        for (const char* sheet : kSheets) {
            loaded_[sheet] = eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                test::packagePath(std::string(sheet) + ".plist"), test::packagePath(std::string(sheet) + ".png"));
            // The names come from the file and not from the cache, so the two can be compared
            // later.
            for (const std::string& f : declaredFrames(sheet)) holders_[f].push_back(sheet);
        }
        loadErrors_ = log.errors();
    }
    static std::map<std::string, bool> loaded_;
    // Frame name to the sheets declaring it; more than one sheet means the name is ambiguous.
    static std::map<std::string, std::vector<std::string>> holders_;
    static std::vector<std::string> loadErrors_;  // what the cache complained about while reading
};
std::vector<std::string> PackageSheets::loadErrors_;
std::map<std::string, bool> PackageSheets::loaded_;
std::map<std::string, std::vector<std::string>> PackageSheets::holders_;

TEST_F(PackageSheets, EverySheetLoadsAndEveryFrameHasASizeAndOneHome) {
    // Errors caught during the shared loading are turned into test failures here, one for each
    // message.
    for (const std::string& e : loadErrors_) ADD_FAILURE() << "while loading the sheets: " << e;
    for (const char* sheet : kSheets) {
        EXPECT_TRUE(loaded_[sheet]) << sheet << " did not load";
        EXPECT_FALSE(declaredFrames(sheet).empty()) << sheet << " declares no frame";
    }
    for (const auto& [name, sheets] : holders_) {
        EXPECT_EQ(sheets.size(), 1u) << name << " is in " << sheets.size() << " sheets; the last loaded would win";
        eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->findSpriteFrame(name);
        // Fatal, because the checks below use the pointer.
        ASSERT_NE(frame, nullptr) << name << " declared by " << sheets.front() << " but not in the cache";
        EXPECT_GT(frame->getRect().size.width, 0) << name;
        EXPECT_GT(frame->getRect().size.height, 0) << name;
        EXPECT_GT(frame->getOriginalSize().width, 0) << name;
        EXPECT_GT(frame->getOriginalSize().height, 0) << name;
    }
}

TEST_F(PackageSheets, EveryScreenFindsItsFramesInSheetsLoadedBeforeIt) {
    for (const Screen& screen : screens()) {
        // Two different mistakes are kept apart: names that no sheet declares, and names whose
        // sheets are not loaded for this screen.
        std::vector<std::string> missing, elsewhere;
        for (const std::string& f : screen.frames) {
            auto it = holders_.find(f);
            // The end check has to come before the use of it->second below.
            if (f.empty() || it == holders_.end()) {
                missing.push_back(f);
                continue;
            }
            bool reachable = false;
            // One loaded sheet is enough when several hold the name.
            for (const std::string& s : it->second) reachable = reachable || screen.sheets.count(s);
            if (!reachable) elsewhere.push_back(f + " (in " + it->second.front() + ")");
        }
        // The names are joined into one message, so a screen gives at most two failures however
        // many frames it lacks.
        std::string m, e;
        for (const auto& f : missing) m += " " + (f.empty() ? std::string("<empty name>") : f);
        for (const auto& f : elsewhere) e += " " + f;
        EXPECT_TRUE(missing.empty()) << screen.name << ": frames in no sheet:" << m;
        EXPECT_TRUE(elsewhere.empty()) << screen.name << ": frames in a sheet it has not loaded:" << e;
    }
}

struct CharMap {
    const char* file;
    int cellWidth, cellHeight;  // points
    int cells;                  // characters from the first one
};

// The images are twice the point size in both directions. Ten cells of 11 by 11 points make 220 by
// 22 pixels; eleven cells of 28 by 35 points make 616 by 70. A wrong width would shift the cut of
// the characters after the first one.
TEST(PackageCharMaps, EachHasOneRowOfItsCellsAtTwoPixelsPerPoint) {
    const CharMap maps[] = {
        {"ui_gold_number.png", 11, 11, 10},    {"ui_shoutao_number.png", 12, 13, 10},
        {"ui_duihuan_number.png", 13, 14, 10}, {"ui_dengji_number.png", 17, 18, 10},
        {"ui_daojishishuzi.png", 14, 13, 10},  {"ui_daniqiu_jia.png", 28, 35, 11},  // "/" (the sign) then 0..9
        {"ui_daniqiu_jian.png", 28, 35, 11},
    };
    for (const CharMap& m : maps) {
        eng::Texture2D* t = eng::TextureCache::getInstance()->addImage(test::packagePath(m.file));
        ASSERT_NE(t, nullptr) << m.file << " missing";
        EXPECT_EQ(t->getPixelsWide(), m.cells * m.cellWidth * 2) << m.file << ": not " << m.cells << " cells";
        EXPECT_EQ(t->getPixelsHigh(), m.cellHeight * 2) << m.file;
    }
}

}  // namespace

// The bonus games reached through real plays of the game binary: the treasure chest after a caught box
// hole (a new player's fourth play, at new-player stage 1) and whack-the-loach after the win that makes
// the thirteenth play, with loaches tapped where the dump shows them; the screens in order, the prize
// and the whack gold credited and saved, the settlement and the way back to the machine; a shot of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Data/UserInfo.h"
#include "engine/platform/FileUtils.h"
#include "support/DumpReader.h"
#include "support/RunGame.h"
#include "support/ShotImage.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kUnreachable = "http://127.0.0.1:1";
constexpr const char* kWindow = "640x960";

// A script as commands at times in seconds from its start; equal times keep their order.
class Timeline {
public:
    void at(double time, const std::string& line) { events.push_back({time, line}); }
    std::string script() const {
        std::vector<Event> sorted = events;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
        std::ostringstream s;
        double now = 0;
        for (const Event& e : sorted) {
            if (e.time > now + 1e-9) s << "wait " << e.time - now << "\n";
            now = std::max(now, e.time);
            s << e.line << "\n";
        }
        return s.str();
    }

private:
    struct Event {
        double time;
        std::string line;
    };
    std::vector<Event> events;
};

// One play on the idle machine from `start`: five coins, the grab, ten pats. Returns the grab's time; the
// play is judged at grab + 5 s, the win screen shows at grab + 8.5 s and closes 5 s later.
double AddPlay(Timeline& t, double start) {
    for (int i = 0; i < 5; ++i) t.at(start + 0.2 * i, "press coin");
    const double grab = start + 1.0;
    t.at(grab, "press grab");
    for (int i = 0; i < 10; ++i) t.at(grab + 0.1 * i, "press pat");
    return grab;
}
constexpr double kWinShown = 9, kWinClosed = 13.5;  // from the grab

std::string Dump(const std::string& name) { return "dump " + name + ".json"; }

// The live loaches of a whack dump, each object's text.
std::vector<test::DumpReader> LiveLoaches(const test::DumpReader& whack) {
    std::vector<test::DumpReader> out;
    const std::string list = whack.raw({"loaches"});
    for (size_t at = list.find('{'); at != std::string::npos; at = list.find('{', at + 1)) {
        const size_t end = list.find('}', at);
        if (end == std::string::npos) break;
        test::DumpReader loach(list.substr(at, end - at + 1));
        if (loach.raw({"dead"}) == "false") out.push_back(loach);
        at = end;
    }
    return out;
}

// "[x, y, w, h]" with decimals, as numbers.
std::vector<double> Numbers(const std::string& array) {
    std::vector<double> out;
    const char* p = array.c_str();
    while (*p != '\0' && *p != ']') {
        if (*p == '[' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        out.push_back(std::strtod(p, &end));
        if (end == p) break;
        p = end;
    }
    return out;
}

class BonusGamesTest : public ::testing::Test {
protected:
    // A fresh process on the data directory; no server answers.
    test::RunResult play(const Timeline& t, int seed, const std::string& dataDir) {
        test::writeFile(out.file("script.txt"), t.script());
        return test::runGame({"--headless", "--script", out.file("script.txt"), "--window", kWindow, "--data-dir",
                              dataDir, "--out-dir", out.path(), "--seed", std::to_string(seed), "--odds-server",
                              kUnreachable, "--time-server", kUnreachable, "--stats-server", kUnreachable},
                             120);
    }
    test::DumpReader dump(const std::string& name) const {
        return test::DumpReader(test::readFile(out.file(name + ".json")));
    }
    void expectScreens(const std::vector<std::pair<std::string, const char*>>& steps) const {
        for (const auto& [name, screen] : steps) EXPECT_EQ(dump(name).str({"screen"}), screen) << "dump " << name;
    }
    // Copies a shot to MIREFIN_SHOTS_DIR when it is set, as the game loop's shots are.
    void keepShot(const std::string& name) const {
        const char* dir = std::getenv("MIREFIN_SHOTS_DIR");
        if (dir == nullptr || *dir == '\0') return;
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        std::filesystem::copy_file(out.file(name + ".png"), std::filesystem::path(dir) / (name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << "copying to " << dir << ": " << error.message();
    }

    test::TempDir out;
};

// A first run to the machine (title, control-mode chooser), then plays. Seed 1: the guided first play and
// the next two move the new player to stage 1; the fourth play's layout puts the box on hole 1, the play
// catches it and the win screen gives way to the chest, which draws a pair of gloves.
constexpr int kChestSeed = 1;
constexpr int kChestPlay = 3;  // from 0

TEST_F(BonusGamesTest, ACaughtBoxHoleOpensTheChestWhichCreditsItsPrizeOnceAndReturnsToTheMachine) {
    test::TempDir data;
    Timeline t;
    t.at(0.2, "press start");
    t.at(0.4, "press pat");
    double start = 0.8, grab = 0;
    for (int p = 0; p <= kChestPlay; ++p) {
        grab = AddPlay(t, start);
        start = grab + 17;  // the win screen is gone and, for the fourth play, the chest as well
    }
    const double chestIn = grab + kWinClosed;
    t.at(grab + 5.5, Dump("judged"));
    t.at(grab + kWinShown, Dump("win"));
    t.at(chestIn + 0.3, Dump("opening"));
    t.at(chestIn + 2, Dump("chest"));
    t.at(chestIn + 2, "shot chest");
    t.at(chestIn + 4.5, Dump("closing"));
    t.at(chestIn + 6, Dump("back"));
    test::RunResult run = play(t, kChestSeed, data.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    expectScreens({{"judged", "machine"}, {"win", "win"}, {"opening", "chest"}, {"chest", "chest"},
                   {"closing", "chest"}, {"back", "machine"}});
    const test::DumpReader judged = dump("judged"), win = dump("win"), opening = dump("opening"),
                           chest = dump("chest"), closing = dump("closing"), back = dump("back");
    EXPECT_EQ(judged.num({"luck", "newPlayer"}), 1);
    EXPECT_EQ(win.raw({"win", "chest"}), "true");
    ASSERT_EQ(win.ints({"win", "caught"}).size(), 5u);
    EXPECT_EQ(win.ints({"win", "caught"})[0], 1) << "the box is on hole 1";

    // The prize is drawn and credited as the chest is built, stage 2 stored with it; the chest's time
    // runs down from five seconds and nothing is credited again while it stays.
    const test::DumpReader prize(opening.raw({"chest", "prize"}));
    ASSERT_EQ(prize.num({"type"}), 3) << "gloves: " << opening.raw({"chest"});
    const long gloves = prize.num({"number"});
    EXPECT_GT(gloves, 0);
    EXPECT_FALSE(prize.str({"picture"}).empty());
    EXPECT_EQ(opening.num({"luck", "newPlayer"}), 2);
    EXPECT_EQ(opening.num({"profile", "shoutao"}), win.num({"profile", "shoutao"}) + gloves);
    for (const test::DumpReader* d : {&opening, &chest, &closing, &back}) {
        EXPECT_EQ(d->num({"profile", "shoutao"}), opening.num({"profile", "shoutao"}));
        EXPECT_EQ(d->num({"profile", "gold"}), win.num({"profile", "gold"})) << "a glove prize moves no gold";
        EXPECT_EQ(d->num({"profile", "jiangjuan"}), win.num({"profile", "jiangjuan"}));
    }
    EXPECT_EQ(chest.raw({"chest", "prize"}), opening.raw({"chest", "prize"}));
    const double leftOpening = std::strtod(opening.raw({"chest", "timeLeft"}).c_str(), nullptr);
    const double leftClosing = std::strtod(closing.raw({"chest", "timeLeft"}).c_str(), nullptr);
    EXPECT_GT(leftOpening, 4.0);
    EXPECT_LT(leftOpening, 5.0);
    EXPECT_NEAR(leftOpening - leftClosing, 4.2, 0.05) << "the chest counts the script's time";
    EXPECT_EQ(back.str({"machine", "state"}), "idle");
    EXPECT_EQ(back.num({"profile", "playCount"}), kChestPlay + 1);

    // A new process finds the gloves and the stage saved.
    Timeline again;
    again.at(0.3, Dump("again"));
    ASSERT_EQ(play(again, kChestSeed, data.path()).exitCode, 0);
    EXPECT_EQ(dump("again").num({"profile", "shoutao"}), back.num({"profile", "shoutao"}));
    EXPECT_GE(dump("again").num({"luck", "newPlayer"}), 2) << "the first-chest layout cannot come back";

    const eng::Image shot = test::shotImage(out.file("chest.png"), 640, 960);
    EXPECT_GE(test::colourCount(shot), 16u);
    keepShot("chest");
}

// A player with twelve plays behind them: the title goes to the zones, the novice zone's machine takes
// one play, and seed SEED makes it a win, the thirteenth play, after which the win screen pushes
// whack-the-loach. The whack game starts at grab + 13.5 s.
class WhackRun {
public:
    static constexpr double kGrab = 1.8;
    static constexpr double kWhackIn = kGrab + kWinClosed;

    // The profile before each run: twelve plays and enough gold.
    static void writeProfile(const std::string& dataDir) {
        eng::FileUtils::getInstance()->setWritablePath(dataDir);
        ASSERT_TRUE(UserInfo::SetFileNameFullPath((dataDir + "data1").c_str()));
        UserInfo profile;
        profile.SetMoney(200);
        profile.SetPlayCount(12);
        ASSERT_TRUE(profile.Save());
    }
    // The play and the dumps around it; taps are added by the caller.
    static Timeline base() {
        Timeline t;
        t.at(0.3, "press start");
        t.at(0.6, "press zone0");
        t.at(0.7, Dump("machine"));
        AddPlay(t, 0.8);
        t.at(kGrab + kWinShown, Dump("win"));
        t.at(kWhackIn + 0.2, Dump("whack"));
        return t;
    }
};
constexpr int kWhackSeed = 1;

// Scripts cannot read a dump, so the taps are found run by run: each run replays the play and the taps
// found so far (the same seed gives the same game) and dumps the game every 0.2 s; the first live loach
// after the last tap is tapped, at its hit square's centre, in the next run.
TEST_F(BonusGamesTest, TheThirteenthPlaysWinOpensWhackTheLoachWhoseTapsMoveTheGoldAndSave) {
    struct Tap {
        double time;
        double x, y;
        long hole;
        bool good;
    };
    constexpr int kTaps = 3;
    constexpr double kScanStep = 0.2, kScanFor = 45;
    std::vector<Tap> taps;
    auto scanName = [](int i) { return "scan-" + std::to_string(i); };
    std::unique_ptr<test::TempDir> data;
    auto runWithTaps = [&](bool shoot) {
        data = std::make_unique<test::TempDir>();
        WhackRun::writeProfile(data->path());
        Timeline t = WhackRun::base();
        for (size_t k = 0; k < taps.size(); ++k) {
            const std::string name = "tap" + std::to_string(k);
            t.at(taps[k].time, Dump(name + "-before"));
            if (shoot && k == 1) t.at(taps[k].time, "shot whack");
            std::ostringstream tap;
            tap << "tap " << taps[k].x << " " << taps[k].y;
            t.at(taps[k].time, tap.str());
            t.at(taps[k].time, Dump(name + "-after"));
        }
        for (int i = 0; kScanStep * i < kScanFor; ++i) t.at(WhackRun::kWhackIn + kScanStep * i + 0.05, Dump(scanName(i)));
        return play(t, kWhackSeed, data->path());
    };
    while (taps.size() < size_t(kTaps)) {
        test::RunResult run = runWithTaps(false);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const double after = taps.empty() ? 0 : taps.back().time + 0.3;
        bool found = false;
        for (int i = 0; kScanStep * i < kScanFor && !found; ++i) {
            const double time = WhackRun::kWhackIn + kScanStep * i + 0.05;
            if (time < after) continue;
            const test::DumpReader d = dump(scanName(i));
            if (d.str({"screen"}) != "whack" || d.raw({"whack", "running"}) != "true") continue;
            const std::vector<test::DumpReader> live = LiveLoaches(test::DumpReader(d.raw({"whack"})));
            if (live.empty()) continue;
            const std::vector<double> hit = Numbers(live[0].raw({"hit"}));
            ASSERT_EQ(hit.size(), 4u) << live[0].text();
            taps.push_back({time, hit[0] + hit[2] / 2, hit[1] + hit[3] / 2, live[0].num({"hole"}),
                            live[0].raw({"good"}) == "true"});
            found = true;
        }
        ASSERT_TRUE(found) << "no live loach to tap after " << after;
    }
    test::RunResult run = runWithTaps(true);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    expectScreens({{"machine", "machine"}, {"win", "win"}, {"whack", "whack"}});
    EXPECT_EQ(dump("machine").num({"profile", "playCount"}), 12);
    EXPECT_EQ(dump("win").num({"profile", "playCount"}), 13);
    EXPECT_EQ(dump("whack").num({"profile", "playCount"}), 14) << "the whack at 13 is given once";
    const long startGold = dump("whack").num({"profile", "gold"});
    EXPECT_EQ(startGold, dump("win").num({"profile", "gold"}));
    EXPECT_EQ(dump("whack").num({"whack", "total"}), 0);

    // Each tap takes its loach away and moves the gold at once: a plain loach's reward on gold and total,
    // a marked one's penalty on the total, on the gold down to 0 at most.
    long gold = startGold, total = 0;
    for (size_t k = 0; k < taps.size(); ++k) {
        SCOPED_TRACE("tap " + std::to_string(k));
        const std::string name = "tap" + std::to_string(k);
        const test::DumpReader before = dump(name + "-before"), after = dump(name + "-after");
        ASSERT_EQ(before.str({"screen"}), "whack");
        const std::vector<test::DumpReader> live = LiveLoaches(test::DumpReader(before.raw({"whack"})));
        ASSERT_FALSE(live.empty()) << "the replay differs from the run that found the tap";
        EXPECT_EQ(live[0].num({"hole"}), taps[k].hole);
        EXPECT_EQ(before.num({"profile", "gold"}), gold);
        EXPECT_EQ(before.num({"whack", "total"}), total);
        EXPECT_EQ(after.ints({"whack", "holes"})[size_t(taps[k].hole)], -1) << "the tapped hole is free";
        const long change = after.num({"profile", "gold"}) - gold, step = after.num({"whack", "total"}) - total;
        if (taps[k].good) {
            EXPECT_GT(step, 0);
            EXPECT_EQ(change, step);
        } else {
            EXPECT_LT(step, 0);
            EXPECT_EQ(change, std::max(step, -gold));
        }
        EXPECT_EQ(after.num({"whack", "gold"}), after.num({"profile", "gold"}));
        gold = after.num({"profile", "gold"});
        total = after.num({"whack", "total"});
    }

    // The settlement once the thirty seconds are up, with the taps' total, then the machine again.
    int settledAt = -1, backAt = -1;
    for (int i = 0; kScanStep * i < kScanFor; ++i) {
        const test::DumpReader d = dump(scanName(i));
        if (settledAt < 0 && d.raw({"whack", "settled"}) == "true") settledAt = i;
        if (backAt < 0 && d.str({"screen"}) == "machine") backAt = i;
    }
    ASSERT_GE(settledAt, 0) << "no settlement";
    ASSERT_GT(backAt, settledAt) << "no return to the machine after the settlement";
    const test::DumpReader settled = dump(scanName(settledAt)), back = dump(scanName(backAt));
    EXPECT_EQ(settled.raw({"whack", "running"}), "false");
    EXPECT_EQ(settled.num({"whack", "total"}), total);
    EXPECT_NEAR(std::strtod(settled.raw({"whack", "time"}).c_str(), nullptr), 30, 0.2);
    EXPECT_EQ(dump(scanName(backAt - 1)).str({"screen"}), "whack");
    EXPECT_EQ(back.str({"machine", "state"}), "idle");
    EXPECT_EQ(back.num({"profile", "gold"}), gold);

    // The whack gold was saved: a new process starts with it.
    Timeline again;
    again.at(0.3, Dump("again"));
    ASSERT_EQ(play(again, kWhackSeed, data->path()).exitCode, 0);
    EXPECT_EQ(dump("again").num({"profile", "gold"}), gold);

    const eng::Image shot = test::shotImage(out.file("whack.png"), 640, 960);
    EXPECT_GE(test::colourCount(shot), 16u);
    keepShot("whack");
}

}  // namespace

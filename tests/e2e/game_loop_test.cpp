// The game loop from the title screen, played by scripts of the game binary: a first run through the
// control-mode chooser to the machine and a won play; a second process through the zones, the machine,
// the book and back to the title, whose back key ends the game; the settings, the share screen and the
// credits; and a run at the default window size that shoots every screen once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/DumpReader.h"
#include "support/LocalServer.h"
#include "support/RunGame.h"
#include "support/ShotImage.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kUnreachable = "http://127.0.0.1:1";
constexpr const char* kShareLink = "http://127.0.0.1:9/invite/";

// A new player's first play, from the idle machine: five coins, the grab, ten pats, then the win screen
// (at grab + 8.5 s) and the machine again (5 s after). Dumps PREFIXgrabbing half a second into the grab,
// PREFIXwin on the win screen and PREFIXafter on the machine again; with `shots`, shots of the first two.
std::string FirstPlay(const std::string& prefix, bool shots = false) {
    std::ostringstream s;
    auto mark = [&](const char* what) {
        s << "dump " << prefix << what << ".json\n";
        if (shots) s << "shot " << prefix << what << "\n";
    };
    for (int i = 0; i < 5; ++i) s << "press coin\nwait 0.2\n";
    s << "press grab\nwait 0.5\n";
    mark("grabbing");
    for (int i = 0; i < 10; ++i) s << "press pat\nwait 0.1\n";
    s << "wait 7.5\n";
    mark("win");
    s << "wait 6\ndump " << prefix << "after.json\n";
    return s.str();
}

// The objects of a JSON array whose objects hold no objects themselves, each as its own text.
std::vector<std::string> Objects(const std::string& array) {
    std::vector<std::string> out;
    for (size_t at = array.find('{'); at != std::string::npos; at = array.find('{', at + 1)) {
        const size_t end = array.find('}', at);
        if (end == std::string::npos) break;
        out.push_back(array.substr(at, end - at + 1));
        at = end;
    }
    return out;
}

// The running screen's own section of a dump: under the screen's name, or, for the settings screen,
// whose name the stored settings' section has, under "settingsScreen".
test::DumpReader ScreenSection(const test::DumpReader& dump) {
    const std::string name = dump.str({"screen"});
    const std::string key = name == "settings" ? "settingsScreen" : name;
    return test::DumpReader(dump.raw({key.c_str()}));
}

class GameLoopTest : public ::testing::Test {
protected:
    // A fresh process on the test's data directory: no odds or statistics server, the time server given.
    test::RunResult play(const std::string& script, const std::string& window = "64x96",
                         const std::string& timeServer = kUnreachable) {
        test::writeFile(out.file("script.txt"), script);
        return test::runGame({"--headless", "--script", out.file("script.txt"), "--window", window, "--data-dir",
                              data.path(), "--out-dir", out.path(), "--seed", "1", "--odds-server", kUnreachable,
                              "--stats-server", kUnreachable, "--time-server", timeServer, "--share-link",
                              kShareLink},
                             120);
    }
    test::DumpReader dump(const std::string& name) const {
        return test::DumpReader(test::readFile(out.file(name + ".json")));
    }
    // Each dump names the screen that was running when it was taken.
    void expectScreens(const std::vector<std::pair<const char*, const char*>>& steps) const {
        for (const auto& [name, screen] : steps) EXPECT_EQ(dump(name).str({"screen"}), screen) << "dump " << name;
    }

    test::TempDir data, out;
};

TEST_F(GameLoopTest, FirstRunChoosesTheModeThenALaterRunWalksZonesMachineBookAndBackToTheEnd) {
    test::RunResult first = play(
        "wait 0.5\ndump title.json\npress start\nwait 0.2\ndump modes.json\npress pat\nwait 0.2\ndump machine.json\n" +
        FirstPlay("play-") + "press back\nwait 0.2\ndump zones.json\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    expectScreens({{"title", "title"},
                   {"modes", "modes"},
                   {"machine", "machine"},
                   {"play-grabbing", "machine"},
                   {"play-win", "win"},
                   {"play-after", "machine"},
                   {"zones", "zones"}});
    EXPECT_EQ(dump("title").str({"title", "recovery"}), "offline");
    EXPECT_EQ(dump("modes").num({"settings", "OperationType"}), 0) << "no mode before the first choice";
    const test::DumpReader machine = dump("machine"), grabbing = dump("play-grabbing"), won = dump("play-win"),
                           after = dump("play-after"), zones = dump("zones");
    EXPECT_EQ(machine.num({"settings", "OperationType"}), 1) << "pat chosen";
    EXPECT_EQ(machine.num({"machine", "zone"}), 0) << "the first run plays the novice zone";
    EXPECT_EQ(machine.num({"profile", "gold"}), 50);
    EXPECT_EQ(machine.num({"profile", "playCount"}), 0);

    const std::vector<long> coinValues = zones.ints({"zones", "coinValues"});
    ASSERT_EQ(coinValues.size(), 4u) << zones.text().substr(0, 300);
    EXPECT_EQ(grabbing.str({"machine", "state"}), "grabbing");
    EXPECT_EQ(grabbing.num({"profile", "gold"}), 50 - 5 * coinValues[0]);
    // The guided first play wins: the win screen pays its gold once, the machine is idle after.
    EXPECT_GT(won.num({"win", "caughtCount"}), 0);
    EXPECT_GT(won.num({"win", "gold"}), 0);
    EXPECT_EQ(won.num({"profile", "gold"}), grabbing.num({"profile", "gold"}) + won.num({"win", "gold"}));
    EXPECT_EQ(after.str({"machine", "state"}), "idle");
    EXPECT_EQ(after.num({"profile", "playCount"}), 1);
    EXPECT_EQ(zones.num({"zones", "gold"}), after.num({"profile", "gold"})) << "the zones show the gold on entering";

    // A new process: a player who has played goes from the title to the zones. The second zone's machine
    // takes its coin value; the book (over the machine) pops back to it, the machine's back goes to the
    // zones, the zones' back to the title, and the title's back key ends the game before the last dump.
    test::RunResult second =
        play("wait 0.5\ndump title2.json\npress start\nwait 0.2\ndump zones2.json\npress zone1\nwait 0.2\n"
             "dump zone1.json\npress coin\nwait 0.2\ndump paid.json\npress book\nwait 0.2\ndump book.json\n"
             "press back\nwait 0.2\ndump fromBook.json\npress back\nwait 0.2\ndump fromMachine.json\n"
             "press back\nwait 0.2\ndump fromZones.json\nkey back\nwait 1\ndump ended.json\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    expectScreens({{"title2", "title"},
                   {"zones2", "zones"},
                   {"zone1", "machine"},
                   {"paid", "machine"},
                   {"book", "book"},
                   {"fromBook", "machine"},
                   {"fromMachine", "zones"},
                   {"fromZones", "title"}});
    EXPECT_TRUE(test::readFile(out.file("ended.json")).empty()) << "the back key on the title did not end the game";
    EXPECT_EQ(dump("title2").num({"profile", "gold"}), after.num({"profile", "gold"})) << "the gold was saved";
    const test::DumpReader zone1 = dump("zone1"), paid = dump("paid"), book = dump("book");
    EXPECT_EQ(dump("zones2").ints({"zones", "coinValues"}), coinValues);
    EXPECT_EQ(zone1.num({"machine", "zone"}), 1);
    EXPECT_EQ(zone1.str({"machine", "state"}), "idle");
    EXPECT_EQ(paid.num({"machine", "coinCount"}), 1);
    EXPECT_EQ(paid.num({"profile", "gold"}), zone1.num({"profile", "gold"}) - coinValues[1]) << "zone 1's coin value";
    EXPECT_EQ(dump("fromBook").num({"machine", "coinCount"}), 1) << "the book over the machine kept its coin";
    EXPECT_EQ(dump("fromMachine").num({"zones", "gold"}), paid.num({"profile", "gold"}));

    // The book: one row per line with a reward, from the highest line down, each showing the saved
    // collection; the first play's catches are there, and no line is complete, so no button shows.
    const std::vector<std::string> rows = Objects(book.raw({"book", "rows"}));
    ASSERT_FALSE(rows.empty()) << book.text().substr(0, 300);
    std::vector<test::DumpReader> saved;
    for (const std::string& record : Objects(book.raw({"collection", "lines"}))) saved.emplace_back(record);
    std::vector<long> lines;
    std::set<long> shown;
    for (const std::string& text : rows) {
        const test::DumpReader row(text);
        const long line = row.num({"line"});
        lines.push_back(line);
        SCOPED_TRACE("line " + std::to_string(line));
        ASSERT_TRUE(line >= 0 && line < long(saved.size())) << text;
        const test::DumpReader& record = saved[size_t(line)];
        ASSERT_EQ(record.num({"line"}), line);
        EXPECT_EQ(row.ints({"caught"}), record.ints({"caught"}));
        EXPECT_EQ(row.raw({"complete"}), record.raw({"complete"}));
        EXPECT_EQ(row.raw({"claimed"}), "false");
        EXPECT_EQ(row.raw({"button"}), "false");
        for (long tag : row.ints({"caught"}))
            if (tag != 0) shown.insert(tag);
    }
    ASSERT_FALSE(lines.empty());
    for (size_t k = 1; k < lines.size(); ++k) EXPECT_GT(lines[k - 1], lines[k]) << "rows from the highest line down";
    for (long picture : won.ints({"win", "pictures"})) {
        if (picture == 0) continue;
        EXPECT_EQ(shown.count(picture), 1u) << "loach " << picture << " caught but not in the book";
    }
}

TEST_F(GameLoopTest, SettingsPersistAndOpenTheShareScreenCreditsComeBack) {
    test::RunResult run = play(
        "wait 0.5\npress settings\nwait 0.2\ndump settings.json\npress music\npress shake\nwait 0.2\ndump musicOff.json\n"
        "press sina\nwait 0.2\ndump sina.json\npress text\ntype Fin\nwait 0.2\ndump typed.json\npress send\n"
        "wait 0.2\ndump sent.json\npress tencent\nwait 0.2\ndump tencent.json\npress cancel\nwait 0.2\n"
        "dump cancelled.json\npress back\nwait 0.2\ndump title.json\npress credits\nwait 0.2\ndump credits.json\n"
        "press back\nwait 0.2\ndump fromCredits.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectScreens({{"settings", "settings"},
                   {"musicOff", "settings"},
                   {"sina", "share"},
                   {"typed", "share"},
                   {"sent", "settings"},
                   {"tencent", "share"},
                   {"cancelled", "settings"},
                   {"title", "title"},
                   {"credits", "credits"},
                   {"fromCredits", "title"}});
    // The stored switches and the screen's highlights, which mean "off".
    const test::DumpReader settings = ScreenSection(dump("settings")), musicOff = ScreenSection(dump("musicOff"));
    EXPECT_EQ(dump("settings").raw({"settings", "music"}), "true");
    EXPECT_EQ(settings.raw({"music"}), "true");
    EXPECT_EQ(settings.raw({"musicHighlighted"}), "false");
    EXPECT_EQ(dump("musicOff").raw({"settings", "music"}), "false") << "the switch acts at once";
    EXPECT_EQ(musicOff.raw({"music"}), "false");
    EXPECT_EQ(musicOff.raw({"musicHighlighted"}), "true");
    EXPECT_EQ(musicOff.raw({"sound"}), "true");
    EXPECT_EQ(musicOff.raw({"soundHighlighted"}), "false");
    EXPECT_EQ(settings.str({"mode"}), "") << "no mode chosen yet";
    EXPECT_EQ(musicOff.str({"mode"}), "shake");
    EXPECT_EQ(dump("musicOff").num({"settings", "OperationType"}), 2);

    // The share box opens on the configured link and the invitation; typing appends to it. The desktop
    // host puts the text on the clipboard (a headless run keeps a clipboard of its own, which always
    // takes it) and reports the share done, which closes the screen.
    const std::string message = dump("sina").str({"share", "text"});
    EXPECT_EQ(dump("sina").num({"share", "type"}), 0);
    EXPECT_EQ(message.rfind(kShareLink, 0), 0u) << message;
    EXPECT_GT(message.size(), std::string(kShareLink).size()) << "no invitation after the link";
    EXPECT_EQ(dump("typed").str({"share", "text"}), message + "Fin");
    EXPECT_EQ(dump("tencent").num({"share", "type"}), 1);
    EXPECT_EQ(dump("tencent").str({"share", "text"}), message) << "each share screen starts on the default message";

    // A new process: the music stays off, the sound on, the mode shake.
    test::RunResult again = play("wait 0.5\npress settings\nwait 0.2\ndump again.json\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const test::DumpReader kept = ScreenSection(dump("again"));
    EXPECT_EQ(dump("again").str({"screen"}), "settings");
    EXPECT_EQ(dump("again").raw({"settings", "music"}), "false");
    EXPECT_EQ(kept.raw({"musicHighlighted"}), "true");
    EXPECT_EQ(kept.raw({"sound"}), "true");
    EXPECT_EQ(kept.str({"mode"}), "shake");
    EXPECT_EQ(dump("again").num({"settings", "OperationType"}), 2);
}

// Every screen once at the default window size, each shot beside a dump naming its screen.
TEST_F(GameLoopTest, ShootsEveryScreenAtTheDefaultWindowSize) {
    test::LocalServer time;
    ASSERT_GT(time.port(), 0);
    time.answer("1700000000");  // a first launch: the title counts down the eight hours
    struct Shot {
        const char* name;
        const char* screen;
    };
    const Shot shots[] = {{"title", "title"},       {"modes", "modes"},         {"machine", "machine"},
                          {"grabbing", "machine"},  {"win", "win"},             {"book", "book"},
                          {"zones", "zones"},       {"settings", "settings"},   {"share_sina", "share"},
                          {"share_tencent", "share"}, {"credits", "credits"}};
    auto at = [](const char* name) { return std::string("shot ") + name + "\ndump " + name + ".json\n"; };
    std::string script = "wait 0.5\nanswers\nwait 0.5\n" + at("title") + "press start\nwait 0.5\n" + at("modes") + "press pat\nwait 0.5\n" +
                         at("machine") + FirstPlay("", true);
    script += "press book\nwait 0.5\n" + at("book") + "press back\nwait 0.2\npress back\nwait 0.5\n" + at("zones") +
              "press back\nwait 0.5\npress settings\nwait 0.5\n" + at("settings") + "press sina\nwait 0.5\n" +
              at("share_sina") + "press cancel\nwait 0.2\npress tencent\nwait 0.5\n" + at("share_tencent") +
              "press cancel\nwait 0.2\npress back\nwait 0.2\npress credits\nwait 0.5\n" + at("credits") +
              "press back\nwait 0.2\n";
    test::RunResult run = play(script, "640x960", time.url());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const char* shotsDir = std::getenv("MIREFIN_SHOTS_DIR");
    std::vector<eng::Image> images;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        const std::string name = s.name;
        EXPECT_EQ(dump(name).str({"screen"}), s.screen);
        images.push_back(test::shotImage(out.file(name + ".png"), 640, 960));
        EXPECT_GE(test::colourCount(images.back()), 16u) << "the shot is (nearly) one flat colour";
        if (shotsDir != nullptr && *shotsDir != '\0') {
            std::error_code error;
            std::filesystem::create_directories(shotsDir, error);
            std::filesystem::copy_file(out.file(name + ".png"), std::filesystem::path(shotsDir) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing, error);
            EXPECT_FALSE(error) << "copying to " << shotsDir << ": " << error.message();
        }
    }
    EXPECT_EQ(dump("title").str({"title", "recovery"}), "counting");
    EXPECT_EQ(dump("grabbing").str({"machine", "state"}), "grabbing");
    // No two screens look the same: each shot shows its own screen, not the one before.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i].rgba, images[j].rgba) << shots[i].name << " and " << shots[j].name << " are alike";
}

}  // namespace

// The catching machine played by scripts of the game binary from launch: controls pressed by name and
// by their shortcut keys, each play followed through the dump, the round records the statistics server
// receives, a screenshot, the hidden controls and the back key.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Rules/OddsCodec.h"
#include "engine/render/Image.h"
#include "support/DumpReader.h"
#include "support/LocalServer.h"
#include "support/RunGame.h"
#include "support/ShotImage.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kUnreachable = "http://127.0.0.1:1";
constexpr const char* kStatsPath = "/Mirefin/getData!getData.action";
constexpr int kHoles = 5;

// One play: coins by a command, the grab by a command, then pats by a command. Its dumps are NAME-before
// (idle), NAME-loaded (the coins in), NAME-judged (grab + 6 s: judged at grab + 5 s), NAME-shown (grab + 9 s:
// the win screen comes at grab + 8.5 s) and NAME-after (grab + 14.5 s: the win screen closed 5 s after).
struct Play {
    const char* name;
    int coins;
    const char* coin;
    const char* grab;
    const char* pat;
    int pats;  // 0.1 s apart from the grab on, all within the first three seconds
};

std::string ScriptOf(const Play& p) {
    std::ostringstream s;
    const std::string name = p.name;
    s << "dump " << name << "-before.json\n";
    for (int i = 0; i < p.coins; ++i) s << p.coin << "\nwait 0.2\n";
    s << "dump " << name << "-loaded.json\n" << p.grab << "\n";
    for (int i = 0; i < p.pats; ++i) s << p.pat << "\nwait 0.1\n";
    s << "wait " << 6 - 0.1 * p.pats << "\ndump " << name << "-judged.json\n";
    s << "wait 3\ndump " << name << "-shown.json\nwait 5.5\ndump " << name << "-after.json\n";
    return s.str();
}

// What one play did, read from its dumps.
struct Outcome {
    std::vector<long> caught;  // the holes the play caught
    long caughtCount = 0;
    long winGold = 0;    // the gold the win screen paid, 0 without one
    long loachGold = 0;  // the caught loaches' gold, before the coin value
    long records = 0;  // round records it left for the next upload
};

// One statistics upload: "text=|platform|language|event|device|freeGold|won|lost|gold|...|" then the
// round records, each "@round,moneyBefore,stake,coins,caught,wonGold,coinValue,g#g#g#g#g#,m#m#m#m#m#".
struct Upload {
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> records;
    long event() const { return head.size() > 3 ? std::stol(head[3]) : -1; }
};

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    if (!text.empty() && text.back() == by) parts.emplace_back();
    return parts;
}

Upload ParseUpload(const std::string& body) {
    Upload u;
    u.head = Split(body, '|');
    const std::string tail = u.head.empty() ? "" : u.head.back();
    for (const std::string& record : Split(tail, '@'))
        if (!record.empty()) u.records.push_back(Split(record, ','));
    return u;
}

// "g#g#g#g#g#" as numbers.
std::vector<long> Golds(const std::string& list) {
    std::vector<long> out;
    for (const std::string& g : Split(list, '#'))
        if (!g.empty()) out.push_back(std::stol(g));
    return out;
}

const std::string kToMachine = "wait 0.2\npress start\nwait 0.2\npress pat\n";

class MachinePlayTest : public ::testing::Test {
protected:
    // Plays the script in a fresh process on the test's directories: a first-run player, no odds or
    // time server; the statistics go to `stats` when given. The script starts on the machine: a first
    // run goes there from the title through the control-mode chooser (kToMachine, four lines).
    test::RunResult play(const std::string& script, int seed, const std::string& window = "64x96",
                         const std::string& stats = kUnreachable) {
        test::writeFile(out.file("script.txt"), kToMachine + script);
        return test::runGame({"--headless", "--script", out.file("script.txt"), "--window", window, "--data-dir",
                              data.path(), "--out-dir", out.path(), "--seed", std::to_string(seed), "--odds-server",
                              kUnreachable, "--time-server", kUnreachable, "--stats-server", stats});
    }
    test::DumpReader dump(const std::string& name) const { return test::DumpReader(test::readFile(out.file(name + ".json"))); }

    // The checks every play passes, whatever it caught: the coins paid at the coin value, the play counted,
    // the win screen when it caught and paying its gold times the coin value, the machine idle again.
    Outcome followPlay(const Play& p, long coinValue) {
        SCOPED_TRACE(p.name);
        const std::string name = p.name;
        const test::DumpReader before = dump(name + "-before"), loaded = dump(name + "-loaded"),
                               judged = dump(name + "-judged"), shown = dump(name + "-shown"),
                               after = dump(name + "-after");
        Outcome o;
        EXPECT_EQ(before.str({"screen"}), "machine");
        EXPECT_EQ(before.str({"machine", "state"}), "idle");
        EXPECT_EQ(before.num({"machine", "coinCount"}), 0);

        EXPECT_EQ(loaded.str({"machine", "state"}), "loaded");
        EXPECT_EQ(loaded.num({"machine", "coinCount"}), p.coins);
        EXPECT_EQ(loaded.num({"profile", "gold"}), before.num({"profile", "gold"}) - p.coins * coinValue);
        EXPECT_EQ(loaded.num({"profile", "playCount"}), before.num({"profile", "playCount"}));

        EXPECT_EQ(judged.str({"screen"}), "machine");
        EXPECT_EQ(judged.str({"machine", "state"}), "resolving");
        EXPECT_EQ(judged.num({"machine", "patCount"}), p.pats);
        EXPECT_EQ(judged.num({"profile", "playCount"}), before.num({"profile", "playCount"}) + 1);
        o.caught = judged.ints({"machine", "holeCaught"});
        EXPECT_EQ(o.caught.size(), size_t(kHoles));
        for (size_t h = 0; h < o.caught.size(); ++h) {
            if (o.caught[h] != 0) ++o.caughtCount;
            if (long(h) >= p.coins) {
                EXPECT_EQ(o.caught[h], 0) << "hole " << h << " was not paid";
            }
        }

        if (o.caughtCount > 0) {
            EXPECT_EQ(shown.str({"screen"}), "win");
            EXPECT_EQ(shown.ints({"win", "caught"}), o.caught);
            EXPECT_EQ(shown.num({"win", "caughtCount"}), o.caughtCount);
            EXPECT_EQ(shown.num({"win", "holeCount"}), p.coins);
            // The screen pays the loaches' gold times the coin value; the experience is their gold alone.
            o.winGold = shown.num({"win", "gold"});
            o.loachGold = shown.num({"profile", "exp"}) - loaded.num({"profile", "exp"});
            EXPECT_GT(o.loachGold, 0);
            EXPECT_EQ(o.winGold, o.loachGold * coinValue);
            EXPECT_EQ(shown.num({"profile", "gold"}), loaded.num({"profile", "gold"}) + o.winGold);
        } else {
            EXPECT_EQ(shown.str({"screen"}), "machine");
            EXPECT_EQ(shown.str({"machine", "state"}), "idle");
            EXPECT_EQ(shown.num({"profile", "gold"}), loaded.num({"profile", "gold"}));
        }

        EXPECT_EQ(after.str({"screen"}), "machine");
        EXPECT_EQ(after.str({"machine", "state"}), "idle");
        EXPECT_EQ(after.num({"machine", "coinCount"}), 0);
        EXPECT_EQ(after.num({"profile", "gold"}), shown.num({"profile", "gold"}));
        o.records = after.num({"hub", "part2Waiting"}) - before.num({"hub", "part2Waiting"});
        return o;
    }

    // The package's odds file as the player's own, with the novice zone's coin value changed, so that
    // every gold a play moves shows whether the coin value was applied.
    void useCoinValue(int coinValue) {
        const std::string bytes = test::readFile(std::string(MIREFIN_PACKAGE_DIR) + "/GLData.data");
        ASSERT_FALSE(bytes.empty()) << "no odds file in the package";
        rules::OddsTables tables;
        rules::ReadOddsBytes(tables, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        tables.beiquData[0][2] = coinValue;
        const std::vector<uint8_t> file = rules::WriteOddsBytes(tables);
        test::writeFile(data.file("GLData.data"), std::string(file.begin(), file.end()));
    }

    test::TempDir data, out;
};

// Seed 4 at a coin value of 2: the new-player script plans the guided first play (a win) and the second;
// the third and fourth have no plan left and go to the odds test, which catches in the third and not in
// the fourth. Only those two are judged by the odds and leave a round record; a planned play does not,
// nor does a play lost to too few pats, which is never judged.
constexpr int kPlaySeed = 4;
constexpr int kCoinValue = 2;
const Play kPlays[] = {
    {"first", 5, "press coin", "press grab", "key space", 10},
    {"few", 1, "key enter", "press grab", "key space", 0},  // too few pats: lost without a judgment
    {"second", 5, "press coin", "press grab", "press pat", 10},
    {"third", 5, "key enter", "key space", "key space", 10},  // Space presses grab while the pat button is hidden
    {"fourth", 5, "press coin", "press grab", "press pat", 10},
};

TEST_F(MachinePlayTest, PlaysFromLaunchWonAndLostAndUploadsOneRoundRecordPerJudgedPlay) {
    test::LocalServer stats;
    ASSERT_GT(stats.port(), 0);
    stats.answer("ok");
    useCoinValue(kCoinValue);
    std::string script = "wait 0.5\ndump launch.json\n";
    for (const Play& p : kPlays) script += ScriptOf(p);
    // The background move uploads what the plays left; the foreground move uploads again, with nothing left.
    // The uploads are answered before the script ends.
    script += "dump leaving.json\nbackground\nforeground\nanswers\ndump end.json\n";
    test::RunResult run = play(script, kPlaySeed, "64x96", stats.url());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const test::DumpReader launch = dump("launch");
    EXPECT_EQ(launch.str({"screen"}), "machine");
    EXPECT_EQ(launch.str({"machine", "state"}), "idle");
    EXPECT_EQ(launch.num({"machine", "zone"}), 0) << "the launch goes to the novice zone";
    EXPECT_FALSE(launch.str({"machine", "scenery"}).empty());
    EXPECT_EQ(launch.raw({"machine", "guideActive"}), "true");
    EXPECT_EQ(launch.num({"profile", "gold"}), 50);
    EXPECT_EQ(launch.num({"profile", "playCount"}), 0);
    EXPECT_EQ(dump("first-loaded").raw({"machine", "guideActive"}), "true");
    EXPECT_EQ(dump("first-judged").raw({"machine", "guideActive"}), "false") << "the grab ends the guide";

    const long coinValue = kCoinValue;
    ASSERT_EQ(dump("first-loaded").num({"profile", "gold"}), 50 - 5 * coinValue);
    std::vector<Outcome> outcomes;
    for (const Play& p : kPlays) outcomes.push_back(followPlay(p, coinValue));
    ASSERT_EQ(outcomes.size(), 5u);
    struct Expected {
        bool won;
        long records;
    };
    const Expected expected[] = {{true, 0}, {false, 0}, {true, 0}, {true, 1}, {false, 1}};
    for (size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].caughtCount > 0, expected[i].won) << kPlays[i].name;
        EXPECT_EQ(outcomes[i].records, expected[i].records) << kPlays[i].name;
    }
    EXPECT_EQ(dump("first-after").num({"profile", "playCount"}), 1);
    EXPECT_EQ(dump("fourth-after").num({"profile", "playCount"}), 5);

    // Launch, background and foreground uploads, told apart by their event (2, 1, 0): they may overlap.
    std::vector<Upload> uploads[3];
    for (const test::LocalServer::Received& r : stats.receivedAtLeast(3)) {
        if (r.method != "POST" || r.target != kStatsPath) continue;
        const Upload u = ParseUpload(r.body);
        ASSERT_GE(u.head.size(), 9u) << r.body;
        EXPECT_EQ(u.head[0], "text=") << r.body;
        ASSERT_TRUE(u.event() >= 0 && u.event() <= 2) << r.body;
        uploads[u.event()].push_back(u);
    }
    for (int event = 0; event < 3; ++event) ASSERT_EQ(uploads[event].size(), 1u) << "event " << event;
    EXPECT_TRUE(uploads[2][0].records.empty()) << "nothing was played before the launch's upload";
    EXPECT_TRUE(uploads[0][0].records.empty()) << "the background's upload took every record";
    EXPECT_EQ(dump("end").num({"hub", "part2Waiting"}), 0);

    const Upload& sent = uploads[1][0];
    const test::DumpReader leaving = dump("leaving");
    EXPECT_EQ(sent.head[6], std::to_string(leaving.num({"hub", "tongji", "roundsWon"})));
    EXPECT_EQ(sent.head[7], std::to_string(leaving.num({"hub", "tongji", "roundsLost"})));
    EXPECT_EQ(sent.head[6], "1") << "rounds won by the odds test";
    EXPECT_EQ(sent.head[7], "1") << "rounds lost by the odds test";
    EXPECT_EQ(sent.head[8], std::to_string(leaving.num({"profile", "gold"})));
    ASSERT_EQ(sent.records.size(), size_t(leaving.num({"hub", "part2Waiting"})));
    ASSERT_EQ(sent.records.size(), 2u);
    const size_t judgedPlays[] = {3, 4};
    for (size_t r = 0; r < 2; ++r) {
        const Play& p = kPlays[judgedPlays[r]];
        const Outcome& o = outcomes[judgedPlays[r]];
        SCOPED_TRACE(p.name);
        const std::vector<std::string>& f = sent.records[r];
        ASSERT_EQ(f.size(), 9u);
        EXPECT_EQ(f[0], std::to_string(r + 1)) << "round number";
        EXPECT_EQ(f[1], std::to_string(dump(std::string(p.name) + "-before").num({"profile", "gold"}))) << "gold before";
        EXPECT_EQ(f[2], std::to_string(p.coins * coinValue)) << "stake";
        EXPECT_EQ(f[3], std::to_string(p.coins)) << "coins";
        EXPECT_EQ(f[4], std::to_string(o.caughtCount)) << "caught";
        EXPECT_EQ(f[5], std::to_string(o.winGold)) << "gold won";
        EXPECT_EQ(f[6], std::to_string(coinValue)) << "coin value";
        const std::vector<long> caughtGold = Golds(f[7]), missedGold = Golds(f[8]);
        ASSERT_EQ(caughtGold.size(), size_t(kHoles));
        ASSERT_EQ(missedGold.size(), size_t(kHoles));
        EXPECT_EQ(std::accumulate(caughtGold.begin(), caughtGold.end(), 0L), o.loachGold);
        // Every paid hole is either caught or missed, with its loach's gold.
        for (int h = 0; h < kHoles; ++h) {
            EXPECT_EQ(caughtGold[h] > 0, o.caught[h] != 0) << "hole " << h;
            EXPECT_EQ(missedGold[h] > 0, h < p.coins && o.caught[h] == 0) << "hole " << h;
        }
    }
}

TEST_F(MachinePlayTest, PressingAHiddenControlFailsTheScriptThere) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 0.2\npress grab\n", "line 6: press: the control \"grab\" is hidden"},
        // The first play's guide keeps the grab hidden until the fifth coin.
        {"wait 0.2\npress coin\npress coin\npress coin\nkey enter\npress grab\n", "line 10: press: the control \"grab\" is hidden"},
        {"wait 0.2\npress coin\npress pat\n", "line 7: press: the control \"pat\" is hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        test::RunResult run = play(std::string(c.script) + "dump after.json\n", kPlaySeed);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_TRUE(test::readFile(out.file("after.json")).empty()) << "the script went on past the failure";
    }
}

TEST_F(MachinePlayTest, TheWindowShowsTheMachineAndTheBackKeyLeavesIt) {
    test::RunResult run = play("wait 0.5\nshot machine\ndump machine.json\nkey back\nwait 1\nshot left\ndump left.json\n",
                               kPlaySeed, "160x240");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(dump("machine").str({"screen"}), "machine");
    EXPECT_NE(dump("left").str({"screen"}), "machine") << dump("left").text().substr(0, 300);

    const eng::Image machine = test::shotImage(out.file("machine.png"), 160, 240);
    const eng::Image left = test::shotImage(out.file("left.png"), 160, 240);
    ASSERT_FALSE(machine.empty());
    ASSERT_FALSE(left.empty());
    EXPECT_GE(test::colourCount(machine), 16u) << "the machine's shot is (nearly) one flat colour";
    EXPECT_NE(machine.rgba, left.rgba) << "the screen after the back key looks like the machine";
}

}  // namespace

// The mirefin-sim program: bad inputs are a one-line error and exit 2; good odds files run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Rules/OddsCodec.h"
#include "Rules/OddsTables.h"
#include "sim/Simulator.h"

namespace {

namespace fs = std::filesystem;

// Runs the simulator binary as a child process and checks its exit status, its merged output and
// the JSON it writes. Input files go into a scratch directory that the fixture makes and removes
// around each test, and RunSim turns an argument string into an Outcome. Expected figures come
// either from calling the simulator library in this process or from a second run of the binary.
// The interrupt test opens its own pipe, because it needs timeout in front of the binary.
struct Outcome {
    int status = -1;
    std::string out;  // standard output and error together
};

// The program with the arguments, without a package (its chest items would change the figures) unless the
// arguments name one.
Outcome RunSim(const std::string& args) {
    // The spaces at both ends matter: callers may pass args with no leading space.
    const std::string package = args.find("--package") == std::string::npos ? " --no-package " : " ";
    // An inherited package variable is dropped so the caller's environment cannot change the run.
    // The args reach the shell unquoted, and popen reads only standard output, hence the closing
    // 2>&1.
    const std::string command = "env -u MIREFIN_PACKAGE_DIR " MIREFIN_SIM_BINARY " --no-progress" + package + args + " 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    // The status stays -1 here, which matches no exit code a test expects.
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // Reached only after the read hit end of file, so the child is not cut off while still
    // writing. The result is a wait status, not an exit code: exit 2 arrives as 512 on Linux.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        m_dir = fs::path(::testing::TempDir()) / ("mirefin_sim_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The temporary stream closes at the end of its statement, so the bytes are on file before the
    // path is handed to a program.
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Bytes(const rules::OddsTables& t) {
        const std::vector<uint8_t> b = rules::WriteOddsBytes(t);
        return std::string(b.begin(), b.end());
    }

    fs::path m_dir;
};

TEST_F(Program, BadInputsAreOneLineAndExitTwo) {
    const std::string whole = Bytes(rules::OddsTables::BuiltIn());
    std::string answer;
    for (const std::string& token : rules::AnswerTokens(rules::OddsTables::BuiltIn())) answer += token + "|";
    rules::OddsTables freePlays = rules::OddsTables::BuiltIn();
    freePlays.beiquData[0][2] = 0;
    std::string texty = answer;
    // Inserted after the first separator, so "12|34|" becomes "12|abc|34|" and the bad token
    // follows a good one.
    texty.replace(texty.find('|') + 1, 0, "abc|");
    const struct {
        const char* what;
        std::string args;
        const char* says;
    } cases[] = {
        {"a truncated odds file", "--odds-file " + Write("short.data", whole.substr(0, whole.size() - 3)), "truncated"},
        {"an odds file cut in its fixed part", "--odds-file " + Write("tiny.data", whole.substr(0, 100)), "truncated"},
        {"an answer with a text token", "--answer " + Write("text.txt", texty), "not a number"},
        {"tables past the simulator's range", "--odds-file " + Write("free.data", Bytes(freePlays)), "coin value 0"},
        {"an empty answer", "--answer " + Write("empty.txt", ""), "no number"},
        {"a missing odds file", "--odds-file " + (m_dir / "none.data").string(), "cannot read"},
        {"zone 7", "--zone 7", "zone 7"},
        {"zero players", "--players 0", "players"},
        {"plays of -5", "--plays -5", "--plays"},
        {"six coins", "--coins 6", "coins"},
        {"a mix with no weight", "--coins 1:0,5:0", "coins"},
        {"an unknown option", "--fast", "unknown option"},
        {"a missing value", "--seed", "needs a value"},
        {"a hit rate above 1", "--whack-hit 1.5", "hit rates"},
    };
    for (const auto& c : cases) {
        // The case's own arguments come last, after the small run's, so "--players 0" follows
        // "--players 10".
        const Outcome run = RunSim("--players 10 --plays 10 --threads 1 " + c.args);
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.out;
        // Exactly one newline also rules out a report printed besides the error.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << c.what << ": " << run.out;
        EXPECT_EQ(run.out.rfind("mirefin-sim: ", 0), 0u) << c.what << ": " << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.what << ": " << run.out;
    }
}

// The file and the answer are read as the game reads them: the answer's figures are the library's over
// the tables the game's import makes; a file longer than its tables is whole (the game reads no further).
TEST_F(Program, OddsInputsRunWithTheGameReadersTables) {
    rules::OddsTables t = rules::OddsTables::BuiltIn();
    // Moves every value except -100 (0 becomes 100, 50 becomes 200), so a run that ignored its
    // input and played the built-in odds would show other figures.
    for (auto& row : t.gailvTable)
        for (int32_t& v : row) v = v * 2 + 100;
    const std::string file = Write("odds.data", Bytes(t) + "trailing bytes");
    std::string answer;
    for (const std::string& token : rules::AnswerTokens(t)) answer += token + "|";
    const std::string answerFile = Write("answer.txt", answer + "\n");

    // Must agree with the players, plays and seed on the command line below; everything else is
    // left at its default on both sides.
    sim::SimConfig c;
    c.tables = t;
    c.players = 20;
    c.plays = 50;
    c.seed = 9;
    const std::string expected = sim::ReportJson(c, sim::Simulate(c).report);
    // Compares from the zones onward, since the report also holds timing that differs between
    // runs. A report without zones makes substr throw, which fails the test.
    const auto zones = [](const std::string& json) { return json.substr(json.find("\"zones\":")); };
    for (const std::string& input : {"--odds-file " + file, "--answer " + answerFile}) {
        const std::string json = (m_dir / "out.json").string();
        const Outcome run = RunSim(input + " --players 20 --plays 50 --seed 9 --json " + json);
        ASSERT_EQ(run.status, 0) << input << ": " << run.out;
        EXPECT_NE(run.out.find("return to player"), std::string::npos);
        EXPECT_NE(run.out.find("M plays/s"), std::string::npos);
        std::ifstream in(json);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(zones(written), zones(expected)) << input;
    }
}

// With no tables given, the game's own: the package's odds file, named in the report's first line.
TEST_F(Program, WithoutTablesGivenThePackagesOddsArePlayedAndNamed) {
    // This is the compile-time macro, not the environment variable of the same name that RunSim
    // unsets.
    const std::string pkg = MIREFIN_PACKAGE_DIR, odds = pkg + "/GLData.data";
    const std::string common = " --players 20 --plays 30 --seed 4 --threads 1 --json ";
    const Outcome byDefault = RunSim("--package " + pkg + common + (m_dir / "a.json").string());
    const Outcome named = RunSim("--package " + pkg + " --odds-file " + odds + common + (m_dir / "b.json").string());
    // Names no package, so RunSim adds --no-package; the two runs above name one and are left
    // alone.
    const Outcome none = RunSim(common + (m_dir / "c.json").string());
    ASSERT_EQ(byDefault.status, 0) << byDefault.out;
    ASSERT_EQ(named.status, 0) << named.out;
    ASSERT_EQ(none.status, 0) << none.out;
    EXPECT_EQ(byDefault.out.rfind("tables: " + odds + " (the package's);", 0), 0u) << byDefault.out;
    EXPECT_EQ(none.out.rfind("tables: built-in;", 0), 0u) << none.out;
    const auto read = [this](const char* name) {
        std::ifstream in(m_dir / name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto zones = [](const std::string& json) { return json.substr(json.find("\"zones\":")); };
    EXPECT_EQ(zones(read("a.json")), zones(read("b.json")));
    // Guards the equality above: it would prove little if the package made no difference to the
    // figures.
    EXPECT_NE(zones(read("a.json")), zones(read("c.json")));
}

// Ctrl-C ends a long run with the table of what was played, marked as stopped.
TEST_F(Program, AnInterruptReportsWhatWasPlayed) {
    // A hundred billion plays a zone cannot finish in half a second, so the signal lands mid-run.
    // Without --preserve-status, timeout would exit with its own 124.
    const std::string command = "env -u MIREFIN_PACKAGE_DIR timeout --preserve-status -s INT 0.5 " MIREFIN_SIM_BINARY
                                " --no-package"
                                " --no-progress --zone all --players 1000000 --plays 100000 --gold 100000000 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    // 130 is 128 plus SIGINT's 2. timeout gives the same number for a child the signal killed, so
    // the output checks below are what show that the program handled it and reported.
    EXPECT_EQ(WEXITSTATUS(status), 130) << out;
    EXPECT_NE(out.find("return to player"), std::string::npos) << out;
    EXPECT_NE(out.find("stopped: "), std::string::npos) << out;
}

}  // namespace

// Argument parsing: every value is checked whole, so a typo is an error rather than a different run.
#include "Args.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace simtool {

// Turns the command line into an Options, whose config Simulate plays. ParseArgs takes the
// environment first and then walks argv once, so a later option replaces an earlier one. Values go
// through ToInt, ToReal and ToMix, which write their result only on success. The limits here
// mostly keep a number within its type; the ranges with a meaning in the game, such as zone 0 to
// 3, are left to CheckConfig, which words its own errors. The usage text repeats defaults that are
// set elsewhere, so the two must change together.
const char* const kUsage =
    "usage: mirefin-sim [options]\n"
    "Plays many players through the machine's own rules and reports what the odds tables do to them.\n"
    "\n"
    "tables (the package's, as the game plays them, unless given; the first line of the report names them):\n"
    "  --odds-file FILE      a local odds file (GLData.data layout); default the package's GLData.data\n"
    "  --answer FILE         an odds answer as the server sends it (\"|\" text); over --odds-file when both\n"
    "  --package DIR         the package whose odds (GLData.data), chest items (BoxItem.xml) and book\n"
    "                        (RewardResInfo.xml) are used; default $MIREFIN_PACKAGE_DIR, else the one beside\n"
    "                        the program (package/, ../share/mirefin/, or the build tree's)\n"
    "  --no-package          none: the built-in odds tables, and chests and book lines pay nothing\n"
    "players:\n"
    "  --zone Z              0..3 or all (default 0)\n"
    "  --players N           players per zone (default 1000)\n"
    "  --plays N|until-broke plays per player (default 1000); until-broke stops at --max-plays (100000)\n"
    "  --gold N              starting gold (default 200)\n"
    "  --level N             starting level 1..99 (default 1)\n"
    "  --played N            plays already made (default 0: a new player)\n"
    "habits:\n"
    "  --coins C             coins per play 1..5, or a mix such as 1:0.2,5:0.8 (default 5)\n"
    "  --pats P              pats per grab, or a mix such as 8:0.3,20:0.7 (default 20)\n"
    "  --hand H              normal, old or woman (default normal)\n"
    "  --glove yes|no        wear a glove whenever one is held (default yes)\n"
    "  --whack-hit R         share of plain loaches hit in whack-the-loach, 0..1 (default 0.7)\n"
    "  --whack-mistake R     share of marked loaches hit (default 0)\n"
    "  --seconds-per-play S  time the free-gold timer counts per play (default 8; a whack game adds 30)\n"
    "run:\n"
    "  --seed N              (default 1); each player's streams come from the seed, zone and index\n"
    "  --threads N           (default: every core); the figures do not depend on it\n"
    "  --samples N           players per zone whose gold is traced for the chart (default 5)\n"
    "  --json FILE           the report as JSON\n"
    "  --plot DIR            PNG charts: return to player by zone, plays until broke, gold over time\n"
    "  --no-progress         no progress bar (it shows only on a terminal anyway)\n"
    "\n"
    "Return to player is the win screens' gold over the gold staked; its 95 % interval is the ratio\n"
    "estimator's over players (delta method, players independent). Broke: not a coin's gold left at a\n"
    "play's start. Ctrl-C stops and reports what was played (exit status 130). Exit status 2 for a bad\n"
    "input.\n";

namespace {

// Succeeds only when the number ends where the text ends and lies within lo..hi, both included:
// "12x" stops at the x and fails, as do an empty text, a leading "+" and an overflow. Callers cast
// the result to int, so lo and hi must fit one.
bool ToInt(std::string_view text, long long lo, long long hi, long long& out) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ToReal(std::string_view text, double& out) {
    // strtod needs a closing zero, which a view cut out of a mix does not have: in "1:0.2,5:0.8"
    // the text after 0.2 runs on.
    const std::string copy(text);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // The self-comparison refuses NaN, which strtod reads from "nan". Infinity passes here;
    // CheckConfig turns it down for both weights and rates.
    if (copy.empty() || end != copy.c_str() + copy.size() || !(v == v)) return false;
    out = v;
    return true;
}

// "N" or "N:W,N:W,...".
bool ToMix(std::string_view text, std::vector<sim::Weighted>& out) {
    // Built aside, so a bad part leaves the old mix whole. "1:0.2,5:0.8" gives {1, 0.2} and {5,
    // 0.8}, while "20" alone gets weight 1. Weights need not add up to 1, as the simulator divides
    // them by their total.
    std::vector<sim::Weighted> mix;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // A trailing comma leaves nothing for another pass, so "5," would end the loop and be
        // accepted without this test. An empty part elsewhere, as in "1,,5", fails in ToInt.
        if (comma != std::string_view::npos && text.empty()) return false;
        const size_t colon = part.find(':');
        long long value = 0;
        double weight = 1;
        if (!ToInt(part.substr(0, colon), -1000000, 1000000, value)) return false;
        if (colon != std::string_view::npos && !ToReal(part.substr(colon + 1), weight)) return false;
        mix.push_back({static_cast<int>(value), weight});
    }
    if (mix.empty()) return false;
    out = std::move(mix);
    return true;
}

}  // namespace

// Returns an empty text on success. After an error the options read before it stay set, so the
// caller must not run with them.
std::string ParseArgs(int argc, char** argv, Options& o) {
    sim::SimConfig& c = o.config;
    // Read before argv so that --package wins over it; a variable set to nothing counts as unset.
    if (const char* dir = std::getenv("MIREFIN_PACKAGE_DIR"); dir != nullptr && *dir != '\0') o.packageDir = dir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option later in the line is still an error.
            o.help = true;
            continue;
        }
        if (arg == "--no-progress") {
            o.progress = false;
            continue;
        }
        if (arg == "--no-package") {
            o.noPackage = true;
            continue;
        }
        static const std::string_view kValued[] = {
            "--odds-file", "--answer", "--package", "--json", "--plot", "--zone", "--players", "--plays",
            "--max-plays", "--gold", "--level", "--played", "--coins", "--pats", "--hand", "--glove",
            "--whack-hit", "--whack-mistake", "--seconds-per-play", "--seed", "--threads", "--samples"};
        // Checked before the value is taken, so an unknown last option is reported as unknown and
        // not as lacking a value. A new option needs both its name in the list and a branch below:
        // with the name alone, its value would be read and dropped without an error.
        if (std::find(std::begin(kValued), std::end(kValued), arg) == std::end(kValued))
            return std::string(arg.substr(0, 64)) + ": unknown option";
        if (i + 1 >= argc) return std::string(arg) + " needs a value";
        // The next argument is the value whatever it looks like, so "--gold -5" reaches the range
        // check, and "--json --plot" names a file "--plot".
        const std::string_view v = argv[++i];
        const std::string bad = "bad value for " + std::string(arg) + ": \"" + std::string(v.substr(0, 64)) + "\"";
        long long n = 0;
        double r = 0;
        if (arg == "--odds-file") o.oddsFile = v;
        else if (arg == "--answer") o.answerFile = v;
        else if (arg == "--package") o.packageDir = v;
        else if (arg == "--json") o.jsonPath = v;
        else if (arg == "--plot") o.plotDir = v;
        else if (arg == "--zone") {
            if (v == "all") c.zones = {0, 1, 2, 3};
            else if (ToInt(v, -1000000, 1000000, n)) c.zones = {static_cast<int>(n)};
            else return bad;
        } else if (arg == "--players") {
            // Negative counts pass on purpose of the range: -5 fits an int and gets CheckConfig's
            // "players must be at least 1".
            if (!ToInt(v, -1000000000, 1000000000, n)) return bad;
            c.players = static_cast<int>(n);
        } else if (arg == "--plays") {
            // 0 is how the config says until broke, where maxPlays becomes the limit. A typed 0 is
            // therefore refused, and the mode has to be asked for by its word.
            if (v == "until-broke") c.plays = 0;
            else if (ToInt(v, 1, 1000000000, n)) c.plays = static_cast<int>(n);
            else return bad + " (a number from 1, or until-broke)";
        } else if (arg == "--max-plays") {
            if (!ToInt(v, 1, 1000000000, n)) return bad;
            c.maxPlays = static_cast<int>(n);
        } else if (arg == "--gold") {
            if (!ToInt(v, 0, INT32_MAX, n)) return bad;
            c.startGold = n;
        } else if (arg == "--level") {
            if (!ToInt(v, -1000000, 1000000, n)) return bad;
            c.startLevel = static_cast<int>(n);
        } else if (arg == "--played") {
            // Half the int range leaves room for the run's own plays: 1073741823 and the
            // 1000000000 that --plays allows still add up to less than INT32_MAX. Above 6 the
            // simulator starts the player past the new-player stages.
            if (!ToInt(v, 0, INT32_MAX / 2, n)) return bad;
            c.startPlayCount = static_cast<int>(n);
        } else if (arg == "--coins") {
            if (!ToMix(v, c.habits.coins)) return bad;
        } else if (arg == "--pats") {
            if (!ToMix(v, c.habits.pats)) return bad;
        } else if (arg == "--hand") {
            if (v == "normal") c.habits.hand = 0;
            else if (v == "old") c.habits.hand = 1;
            else if (v == "woman") c.habits.hand = 2;
            else return bad + " (normal, old or woman)";
        } else if (arg == "--glove") {
            if (v == "yes") c.habits.glove = true;
            else if (v == "no") c.habits.glove = false;
            else return bad + " (yes or no)";
        } else if (arg == "--whack-hit") {
            if (!ToReal(v, r)) return bad;
            c.habits.whackHit = r;
        } else if (arg == "--whack-mistake") {
            if (!ToReal(v, r)) return bad;
            c.habits.whackMistake = r;
        } else if (arg == "--seconds-per-play") {
            if (!ToInt(v, 0, 86400, n)) return bad;
            c.habits.secondsPerPlay = static_cast<int>(n);
        } else if (arg == "--seed") {
            // Parsed apart from ToInt, whose signed type would refuse the upper half of the 64-bit
            // seeds. An unsigned from_chars takes no minus sign, so "-1" is an error and does not
            // wrap round.
            unsigned long long s = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            if (ec != std::errc() || end != v.data() + v.size()) return bad;
            c.seed = s;
        } else if (arg == "--threads") {
            // The simulator takes 0 as every core, but it cannot be typed; leaving the option out
            // is the way to keep the default.
            if (!ToInt(v, 1, 4096, n)) return bad;
            c.threads = static_cast<int>(n);
        } else if (arg == "--samples") {
            if (!ToInt(v, 0, 100, n)) return bad;
            c.samplePlayers = static_cast<int>(n);
        }
    }
    return {};
}

}  // namespace simtool

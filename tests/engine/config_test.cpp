// Configuration layers and the command-line flags that feed them.
#include <gtest/gtest.h>

#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FlagParser.h"
#include "engine/platform/PlatformFlags.h"
#include "support/TempDir.h"

using eng::Config;
using eng::FlagParser;
using test::TempDir;

namespace {

class ConfigTest : public testing::Test {
protected:
    // Config and FileUtils are singletons shared by the whole process. Each test starts with no
    // overrides and no defaults, and reload comes after the paths are set because it makes the
    // configuration read the files found there.
    void SetUp() override {
        files->setPackagePath(pkg.path());
        files->setWritablePath(data.path());
        config->clearOverrides();
        config->setDefaults({});
        config->reload();
    }
    // The same steps with empty paths, so that later tests do not look into directories that are
    // deleted with this fixture.
    void TearDown() override {
        files->setPackagePath("");
        files->setWritablePath("");
        config->clearOverrides();
        config->setDefaults({});
        config->reload();
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    Config* config = Config::getInstance();
    TempDir pkg, data;
};

TEST(ConfigParse, LinesCommentsAndErrors) {
    std::vector<std::string> errors;
    // The text walks through the grammar: comments, a section header, blanks around key and value,
    // a carriage return, and a last line without a newline.
    auto v = Config::parse(
        "# comment\n"
        "; also a comment\n"
        "[servers]\n"
        "  odds_server =  http://127.0.0.1:8080/x?a=b  \r\n"
        "empty=\n"
        "no equals sign\n"
        "= no key\n"
        "id_salt=s=a=l=t\n"
        "id_salt=second wins",
        &errors);
    // Section names do not become part of the key. A line splits at its first equals sign, so the
    // address keeps its "?a=b"; an empty value is still a key, and a repeated key takes the later
    // value.
    EXPECT_EQ(v, (std::map<std::string, std::string>{
                     {"odds_server", "http://127.0.0.1:8080/x?a=b"}, {"empty", ""}, {"id_salt", "second wins"}}));
    // A bad line is reported by its number, counted from 1 with comments included, and parsing
    // goes on after it.
    EXPECT_EQ(errors, (std::vector<std::string>{"line 6: expected key = value", "line 7: expected key = value"}));
}

TEST_F(ConfigTest, LayersOverrideInOrder) {
    // Four keys, each overridden one layer further than the one before, so that every layer wins
    // once: defaults, package file, writable file, then the override.
    config->setDefaults({{"odds_server", "http://old"}, {"stats_server", "http://built-in"},
                         {"time_server", "http://built-in"}, {"share_link", "http://built-in"}});
    // Replaces a single default and leaves the other three as they were.
    config->setDefault("odds_server", "http://built-in");
    test::writeFile(pkg.file("config.ini"),
                    "stats_server=http://package\ntime_server=http://package\nshare_link=http://package\n");
    test::writeFile(data.file("config.ini"), "time_server=http://writable\nshare_link=http://writable\n");
    config->setOverride("share_link", "http://flag");

    EXPECT_EQ(config->getString("odds_server"), "http://built-in");
    EXPECT_EQ(config->getString("stats_server"), "http://package");
    EXPECT_EQ(config->getString("time_server"), "http://writable");
    EXPECT_EQ(config->getString("share_link"), "http://flag");
    EXPECT_EQ(config->getString("id_salt", "fallback"), "fallback");
    // The fallback given to getString is only returned, not stored, so the key stays absent.
    EXPECT_FALSE(config->hasKey("id_salt"));

    // Files are read once; reload() picks up a change.
    test::writeFile(data.file("config.ini"), "odds_server=http://changed\n");
    EXPECT_EQ(config->getString("odds_server"), "http://built-in");
    config->reload();
    EXPECT_EQ(config->getString("odds_server"), "http://changed");
    // The rewritten file no longer has time_server, so the value of the package layer beneath
    // shows again.
    EXPECT_EQ(config->getString("time_server"), "http://package");
}

// The platform's flags plus address flags of the kind an application adds.
void addFlagsOfAnApplication(FlagParser& parser) {
    eng::addPlatformFlags(parser);
    eng::addConfigUrlFlag(parser, "--odds-server", "odds_server", "base address of the odds server");
    eng::addConfigUrlFlag(parser, "--stats-server", "stats_server", "base address of the statistics server");
    eng::addConfigUrlFlag(parser, "--time-server", "time_server", "base address of the time server");
    eng::addConfigUrlFlag(parser, "--share-link", "share_link", "the link put in shared texts");
}

TEST_F(ConfigTest, PlatformFlagsSetDirectoriesAndOverrides) {
    FlagParser parser;
    addFlagsOfAnApplication(parser);
    TempDir other;
    // Flags take their value either as the next argument or after an equals sign. For --config the
    // value splits at its own first equals sign, so id_salt becomes "pepper=1".
    ASSERT_TRUE(parser.parse({"--odds-server", "http://127.0.0.1:1/odds", "--stats-server=https://127.0.0.1:2",
                              "--time-server", "http://127.0.0.1:3", "--config", "id_salt=pepper=1",
                              "--data-dir", other.file("d"), "--package-dir", other.path(), "leftover"}))
        << parser.error();
    EXPECT_EQ(config->getString("odds_server"), "http://127.0.0.1:1/odds");
    EXPECT_EQ(config->getString("stats_server"), "https://127.0.0.1:2");
    EXPECT_EQ(config->getString("time_server"), "http://127.0.0.1:3");
    EXPECT_EQ(config->getString("id_salt"), "pepper=1");
    // The directory was given without a slash at its end; the stored path has one.
    EXPECT_EQ(files->getWritablePath(), other.file("d/"));
    EXPECT_EQ(files->getPackagePath(), other.path());
    EXPECT_EQ(parser.positional(), std::vector<std::string>{"leftover"});
}

TEST_F(ConfigTest, BadFlagsAreRejectedWithAReason) {
    // Arguments that must fail, with the full message expected. They cover a value of the wrong
    // form, a missing value, a missing key, an empty value after the equals sign and an unknown
    // flag.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--odds-server", "ftp://x"}, "bad value for --odds-server: expected an http:// or https:// address, got \"ftp://x\""},
        {{"--time-server"}, "--time-server needs URL"},
        {{"--config", "novalue"}, "bad value for --config: expected KEY=VALUE"},
        {{"--config", "=v"}, "bad value for --config: expected KEY=VALUE"},
        {{"--data-dir="}, "bad value for --data-dir: empty directory"},
        {{"--no-such-flag"}, "unknown flag --no-such-flag"},
    };
    for (const auto& c : cases) {
        // A new parser for each case keeps the error of one from showing in the next.
        FlagParser parser;
        addFlagsOfAnApplication(parser);
        EXPECT_FALSE(parser.parse(c.args));
        EXPECT_EQ(parser.error(), c.error);
    }
    // The rejected address must not have been stored on the way to the error.
    EXPECT_FALSE(config->hasKey("odds_server"));
}

TEST(FlagParserTest, SwitchesValuesAndHelp) {
    FlagParser parser;
    int verbose = 0;
    std::string seed;
    parser.addSwitch("--verbose", "say more", [&] { ++verbose; });
    // The handler gets the value as text and returns true to accept it.
    parser.addValue("--seed", "N", "random seed", [&](const std::string& v, std::string&) {
        seed = v;
        return true;
    });
    // A switch runs its handler at each occurrence, hence the count of 2, and flags are still
    // recognised after a positional argument.
    ASSERT_TRUE(parser.parse({"--verbose", "--seed", "42", "file", "--verbose"}));
    EXPECT_EQ(verbose, 2);
    EXPECT_EQ(seed, "42");
    EXPECT_EQ(parser.positional(), std::vector<std::string>{"file"});
    // A switch refuses an attached value instead of ignoring it.
    EXPECT_FALSE(parser.parse({"--verbose=1"}));
    EXPECT_EQ(parser.error(), "--verbose takes no value");

    // Descriptions line up two spaces after the longest flag, with the value's placeholder
    // counted: "--verbose" has 9 characters and "--seed N" has 8, so the latter gets one more
    // space.
    EXPECT_EQ(parser.helpText(),
              "  --verbose  say more\n"
              "  --seed N   random seed\n");
    // Groups show in the order they were declared, each under its title; an empty one is left out.
    FlagParser grouped;
    grouped.addSwitch("--plain", "of no group", [] {});
    // Declares the three groups in order and leaves "second" as the current one, which is why --b
    // lands there. The flag added before any group stays without a title.
    for (const char* group : {"first", "empty", "second"}) grouped.setGroup(group);
    grouped.addSwitch("--b", "in second", [] {});
    // Going back to a declared group makes it current again without changing its place in the
    // order.
    grouped.setGroup("first");
    grouped.addSwitch("--a", "in first", [] {});
    grouped.addSwitch("--moved", "moved to second", [] {});
    // Moves a flag after it was added; it is listed behind --b, which was already in that group.
    grouped.setFlagGroup("--moved", "second");
    EXPECT_EQ(grouped.helpText(),
              "  --plain  of no group\n"
              "\nfirst:\n"
              "  --a      in first\n"
              "\nsecond:\n"
              "  --b      in second\n"
              "  --moved  moved to second\n");

    // The application's flags join the two already in this parser. Nothing is parsed after this,
    // so no path or setting changes and the fixture is not needed.
    addFlagsOfAnApplication(parser);
    const std::string help = parser.helpText();
    for (const char* flag : {"--package-dir DIR", "--data-dir DIR", "--odds-server URL", "--stats-server URL",
                             "--time-server URL", "--share-link URL", "--config KEY=VALUE"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace

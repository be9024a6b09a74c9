// The game's --help: every group of flags and every part a newcomer needs, in reading order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunGame.h"

namespace {

// Walks the help text once, cutting it at each heading and looking for a group's pieces only
// inside its own slice, so a flag printed under the wrong heading fails.
TEST(HelpTest, TheFlagsComeByGroupThenControlsScriptsEnvironmentAndSaves) {
    const test::RunResult run = test::runGame({"--help"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& help = run.output;
    // Each heading, then something that belongs under it before the next heading.
    const std::vector<std::pair<std::string, std::vector<std::string>>> parts = {
        {"\nplaying:\n", {"--window WxH", "--verbose", "--help"}},
        {"\ndata:\n", {"--package-dir DIR", "--data-dir DIR"}},
        {"\nservers and settings:\n", {"--config KEY=VALUE", "--odds-server URL", "--share-link URL"}},
        {"\nheadless runs and scripts:\n", {"--headless", "--script FILE", "--seed N", "--out-dir DIR"}},
        {"\ndebugging and measuring:\n", {"--demo ", "--demo-sprites N", "--frames N", "--no-vsync"}},
        {"\ncontrols (window):\n", {"mouse", "Escape", "arrow keys", "Space", "Enter", "F11"}},
        {"\nscript commands", {"wait SECONDS", "press NAME", "shot NAME", "dump NAME"}},
        {"\nenvironment:\n", {"MIREFIN_BACKEND", "MIREFIN_PACKAGE_DIR", "XDG_DATA_HOME"}},
        {"\nprogress:\n", {"~/.local/share/mirefin/", "start afresh"}},
    };
    // Where the next heading search starts; it only moves forward, which is what makes the table's
    // order binding.
    std::size_t at = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The newline that opens each heading in the table keeps a match to the start of a line,
        // not the same words mid-sentence.
        const std::size_t head = help.find(parts[i].first, at);
        ASSERT_NE(head, std::string::npos) << "no" << parts[i].first << "after byte " << at << ":\n" << help;
        // The last group has no heading after it, so its slice runs to the end of the text.
        const std::size_t end = i + 1 < parts.size() ? help.find(parts[i + 1].first, head) : help.size();
        ASSERT_NE(end, std::string::npos) << parts[i + 1].first << "does not follow" << parts[i].first;
        const std::string section = help.substr(head, end - head);
        // EXPECT rather than ASSERT, so one run reports every missing piece.
        for (const std::string& piece : parts[i].second)
            EXPECT_NE(section.find(piece), std::string::npos) << piece << " not under" << parts[i].first << section;
        // One byte past this heading's newline, so the same heading cannot match again.
        at = head + 1;
    }
}

}  // namespace

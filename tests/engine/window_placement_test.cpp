// The window's remembered place and size: the file's round trip, its bad forms falling back, and the fit to the screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/WindowPlacement.h"
#include "support/ScopedApp.h"
#include "support/TempDir.h"

namespace {

using eng::WindowPlacement;

TEST(WindowPlacementTest, ASavedPlacementLoadsBackAndNamesTheProgram) {
    test::ScopedApp app(test::otherApp());
    test::TempDir dir;
    const std::string path = dir.file(eng::kWindowPlacementFile);
    const WindowPlacement saved{-1200, 34, 640, 960};
    ASSERT_TRUE(eng::saveWindowPlacement(path, saved));
    EXPECT_EQ(test::readFile(path), "# kite window 1\n-1200 34 640 960\n");
    EXPECT_EQ(eng::loadWindowPlacement(path), saved);
    // Saving again replaces the file.
    ASSERT_TRUE(eng::saveWindowPlacement(path, {10, 20, 320, 480}));
    EXPECT_EQ(eng::loadWindowPlacement(path), (WindowPlacement{10, 20, 320, 480}));
}

// Anything but a placement this program wrote gives nothing: the window opens at its default.
TEST(WindowPlacementTest, AMissingOrBadFileGivesNothing) {
    test::ScopedApp app(test::otherApp());
    test::TempDir dir;
    EXPECT_FALSE(eng::loadWindowPlacement(dir.file("missing.txt")));
    EXPECT_FALSE(eng::loadWindowPlacement(dir.path()));  // a directory
    const char* bad[] = {
        "",
        "# kite window 1\n",
        "# other window 1\n10 20 320 480\n",   // another program's
        "# kite window 2\n10 20 320 480\n",    // another version
        "# kite window 1\n10 20 320\n",        // a field short
        "# kite window 1\n10 20 320 480 5\n",  // one too many
        "# kite window 1\n10  20 320 480\n",   // an empty field
        "# kite window 1\n10 20 320 480\n1 2 3 4\n",
        "# kite window 1\n10.5 20 320 480\n",
        "# kite window 1\n10 20 15 480\n",   // too small to use
        "# kite window 1\n10 20 320 16385\n",
        "# kite window 1\n99999 20 320 480\n",
        "# kite window 1\n10 20 0x40 480\n",
        "# kite window 1\n10 20 99999999999999999999 480\n",
    };
    for (const char* text : bad) {
        WindowPlacement p{1, 2, 3, 4};
        EXPECT_FALSE(eng::decodeWindowPlacement(text, p)) << text;
        EXPECT_EQ(p, (WindowPlacement{1, 2, 3, 4})) << "left untouched: " << text;
        test::writeFile(dir.file("bad.txt"), text);
        EXPECT_FALSE(eng::loadWindowPlacement(dir.file("bad.txt"))) << text;
    }
    // A huge file is not a placement, whatever it starts with.
    test::writeFile(dir.file("huge.txt"), "# kite window 1\n10 20 320 480\n" + std::string(8000, ' '));
    EXPECT_FALSE(eng::loadWindowPlacement(dir.file("huge.txt")));
}

TEST(WindowPlacementTest, OnlyAWindowWhollyOnOneDisplayIsRestored) {
    const std::vector<WindowPlacement> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        WindowPlacement window;
        bool fits;
    };
    const Case cases[] = {
        {{100, 50, 640, 960}, true},
        {{0, 0, 1920, 1080}, true},        // exactly the first display
        {{1300, 50, 640, 960}, false},     // across both
        {{2000, 40, 640, 960}, true},      // on the second
        {{2000, 100, 640, 960}, false},    // below the second's bottom
        {{-700, 50, 640, 960}, false},     // on a monitor since unplugged
        {{100, 50, 640, 1200}, false},     // taller than any display
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::fitsADisplay(c.window, displays), c.fits)
            << c.window.x << " " << c.window.y << " " << c.window.width << "x" << c.window.height;
    }
    EXPECT_FALSE(eng::fitsADisplay({100, 50, 640, 960}, {}));
}

}  // namespace

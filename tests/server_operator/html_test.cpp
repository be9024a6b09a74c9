// Uploaded text is shown as text: the one escape, device ids shortened except to admins.
#include <gtest/gtest.h>

#include <cmath>

#include "operator/Html.h"
#include "support/SiteFixture.h"

namespace oper {
namespace {

TEST(Escape, LeavesNoMarkupAndNoInvalidBytes) {
    struct Case {
        std::string in, out;
    };
    // A bad byte becomes U+FFFD, written here as ef bf bd, one for each byte: the two-byte
    // overlong form gives two. NUL and ESC are replaced the same way. The NUL case passes its
    // length, 5, since a plain literal would end at the NUL, and "a\xff" "b" is split so that the
    // b is not read as another hex digit.
    for (const Case& c : {Case{"plain", "plain"}, Case{"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
                          Case{"a\"b'c&d", "a&quot;b&#39;c&amp;d"}, Case{"|@+%", "|@+%"},
                          Case{"\xe6\xb3\xa5\xe9\xb3\x85", "\xe6\xb3\xa5\xe9\xb3\x85"},  // valid UTF-8 stays
                          Case{"a\xff" "b", "a\xef\xbf\xbd" "b"}, Case{"\xc0\xbc", "\xef\xbf\xbd\xef\xbf\xbd"},  // overlong '<'
                          Case{std::string("nul\0x", 5), "nul\xef\xbf\xbdx"}, Case{"\x1b[31m", "\xef\xbf\xbd[31m"}}) {
        EXPECT_EQ(Escape(c.in), c.out) << c.in;
    }
}

// Twelve characters are still shown whole; the thirteenth triggers the cut to eight and an
// ellipsis. With `true` the length does not matter.
TEST(ShownDeviceId, ShortensToEightCharactersExceptInFull) {
    EXPECT_EQ(ShownDeviceId("0123456789ab", false), "0123456789ab");
    EXPECT_EQ(ShownDeviceId("0123456789abc", false), "01234567\xe2\x80\xa6");
    EXPECT_EQ(ShownDeviceId("0123456789abc", true), "0123456789abc");
    // Cut on a character, never inside one, and escaped after the cut.
    EXPECT_EQ(ShownDeviceId("\xe6\xb3\xa5\xe9\xb3\x85<<<<<<<<<<<<", false), "\xe6\xb3\xa5\xe9\xb3\x85&lt;&lt;&lt;&lt;&lt;&lt;\xe2\x80\xa6");
}

class Dashboards : public test::SiteFixture {};

// Puts the same hostile id into two lists, freeGold and problems, then loads the dashboard once as
// admin and once as viewer. Both pages must carry it as text, and they differ in how much of it
// they show.
TEST_F(Dashboards, ShowAHostileDeviceIdAsTextShortenedForAllButAdmins) {
    const std::string hostile = "dev|1@x+y%41<script>alert(1)</script>";
    figures.data.devices = 3;
    figures.data.identifiers = 2;
    figures.data.roundsPerDay = {{"2026-12-01", 40}, {"2026-12-02", 0}, {"2026-12-03", 75}};
    figures.data.returns = {{0, 1000, 950, 0.03, 0.96, 1}};
    figures.data.catches = {{1, 100, 60}};
    figures.data.freeGold = {{hostile, 4}};
    figures.data.problems = {{clock.now, hostile, "203.0.113.5", "torn record <b>"}};

    Response admin = site->Handle(Make("GET", "/", "", Login("admin").cookie));
    ASSERT_EQ(admin.status, 200);
    EXPECT_EQ(admin.body.find("<script"), std::string::npos);
    EXPECT_EQ(admin.body.find("<b>"), std::string::npos);
    // The > and < around the id pin it down as the whole text of an element, neither shortened nor
    // followed by anything else. The %41 must come through undecoded.
    EXPECT_NE(admin.body.find(">dev|1@x+y%41&lt;script&gt;alert(1)&lt;/script&gt;<"), std::string::npos);
    EXPECT_NE(admin.body.find("torn record &lt;b&gt;"), std::string::npos);
    // From the returns row: 950 / 1000 is 95.0 %, and 0.03 is shown as 3.0 on the same scale.
    EXPECT_NE(admin.body.find("95.0 % \xc2\xb1 3.0"), std::string::npos);
    EXPECT_NE(admin.body.find("<svg"), std::string::npos);
    EXPECT_NE(admin.body.find("2026-12-03: 75"), std::string::npos);

    Response viewer = site->Handle(Make("GET", "/", "", Login("viewer").cookie));
    ASSERT_EQ(viewer.status, 200);
    // The first eight characters are "dev|1@x+", so the cut falls before the script part. Finding
    // no "alert" at all means that the problems list shortens the id too.
    EXPECT_EQ(viewer.body.find("alert"), std::string::npos);
    EXPECT_NE(viewer.body.find(">dev|1@x+\xe2\x80\xa6<"), std::string::npos);
}

// Uses the returns row of the test above with NaN in place of 0.96. The page must still answer 200
// and put a dash in the cell.
TEST_F(Dashboards, AVersionTheSimulatorRefusedShowsNoFigure) {
    figures.data.returns = {{0, 1000, 950, 0.03, std::nan(""), 1}};
    Response page = site->Handle(Make("GET", "/", "", Login("admin").cookie));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("nan"), std::string::npos) << "not a number, in the table or the chart";
    EXPECT_NE(page.body.find("<td>\u2014</td>"), std::string::npos);
}

}  // namespace
}  // namespace oper

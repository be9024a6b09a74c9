// Plain charts: axes with a few ticks, bars or lines, a title; no chart library is packaged for C++.
#include "Plot.h"

#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace simtool {
namespace {

constexpr int kWidth = 800, kHeight = 500;
// Margins in pixels around the plot area, which is 800 - 80 - 30 = 690 wide and 500 - 50 - 60 =
// 390 high.
constexpr double kLeft = 80, kRight = 30, kTop = 50, kBottom = 60;

const double kColours[][3] = {{0.12, 0.47, 0.71}, {1.0, 0.5, 0.05}, {0.17, 0.63, 0.17}, {0.84, 0.15, 0.16},
                              {0.58, 0.4, 0.74},  {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.5, 0.5, 0.5}};

// One image and its drawing context. The constructor paints the background, labels and grid, so
// what the caller draws afterwards lies on top; x() and y() turn data values into pixels, and
// save() writes what has been drawn so far.
class Chart {
public:
    // The limits are corrected so that x() and y() never divide by zero: an xMax of 0 becomes 1,
    // and a yMax not above yMin becomes yMin + 1. The surface is declared before the context,
    // which is created from it.
    Chart(const char* title, double xMax, double yMin, double yMax, const char* xLabel, const char* yLabel)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)), m_cr(cairo_create(m_surface)),
          m_xMax(xMax > 0 ? xMax : 1), m_yMin(yMin), m_yMax(yMax > yMin ? yMax : yMin + 1) {
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
        cairo_select_font_face(m_cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_source_rgb(m_cr, 0, 0, 0);
        cairo_set_font_size(m_cr, 18);
        text(kLeft, 30, title);
        cairo_set_font_size(m_cr, 12);
        text(kLeft + (kWidth - kLeft - kRight) / 2 - 40, kHeight - 15, xLabel);
        text(10, kTop - 12, yLabel);
        axes();
    }
    ~Chart() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    // A copy would hold the same two handles and release them a second time.
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    // The x axis starts at 0: 0 falls on pixel 80 and m_xMax on 770.
    double x(double v) const { return kLeft + v / m_xMax * (kWidth - kLeft - kRight); }
    // Pixels count downwards, so the value is taken off the bottom edge: m_yMin falls on 440 and
    // m_yMax on 50.
    double y(double v) const { return kHeight - kBottom - (v - m_yMin) / (m_yMax - m_yMin) * (kHeight - kTop - kBottom); }
    cairo_t* cr() { return m_cr; }
    // Colours repeat after eight; i must not be negative.
    void colour(int i) { cairo_set_source_rgb(m_cr, kColours[i % 8][0], kColours[i % 8][1], kColours[i % 8][2]); }
    void text(double at, double line, const std::string& s) {
        cairo_move_to(m_cr, at, line);
        cairo_show_text(m_cr, s.c_str());
    }
    bool save(const std::string& path) { return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS; }

private:
    void axes() {
        cairo_set_line_width(m_cr, 1);
        cairo_move_to(m_cr, kLeft, kTop);
        cairo_line_to(m_cr, kLeft, kHeight - kBottom);
        cairo_line_to(m_cr, kWidth - kRight, kHeight - kBottom);
        cairo_stroke(m_cr);
        // Six ticks at fifths of the range. A range below 10 gets two decimals, as 0 to 1 would
        // otherwise be labelled with just 0 and 1.
        for (int i = 0; i <= 5; ++i) {
            const double v = m_yMin + (m_yMax - m_yMin) * i / 5;
            char label[32];
            std::snprintf(label, sizeof label, std::fabs(m_yMax - m_yMin) < 10 ? "%.2f" : "%.0f", v);
            text(10, y(v) + 4, label);
            cairo_set_source_rgb(m_cr, 0.85, 0.85, 0.85);
            cairo_move_to(m_cr, kLeft + 1, y(v));
            cairo_line_to(m_cr, kWidth - kRight, y(v));
            cairo_stroke(m_cr);
            // Back to black for the next label and for text drawn after the axes.
            cairo_set_source_rgb(m_cr, 0, 0, 0);
        }
    }

    cairo_surface_t* m_surface;
    cairo_t* m_cr;
    double m_xMax, m_yMin, m_yMax;
};

// Rounded up to a half or a whole power of ten, so that the ticks fall on round numbers.
double NiceCeil(double v) {
    // Written this way round to catch NaN along with zero and negatives, for which the logarithm
    // gives no usable power.
    if (!(v > 0)) return 1;
    const double unit = std::pow(10.0, std::floor(std::log10(v)));
    // For 1234 the unit is 1000: 1.234 * 2 = 2.468 rounds up to 3, and half of that gives 1500,
    // with ticks every 300. An exact 1000 stays 1000.
    return std::ceil(v / unit * 2) / 2 * unit;
}

// Kept out of Chart's axes because the zone chart has no numbers along x; it labels its bars
// instead.
void XTicks(Chart& c, double xMax) {
    for (int i = 0; i <= 5; ++i) {
        const double v = xMax * i / 5;
        char label[32];
        std::snprintf(label, sizeof label, "%.0f", v);
        c.text(c.x(v) - 10, kHeight - kBottom + 18, label);
    }
}

}  // namespace

// Writes three images in turn and stops at the first that fails, leaving those already written in
// place. An empty text means all were written.
std::string WritePlots(const std::string& dir, const sim::SimReport& report) {
    ::mkdir(dir.c_str(), 0777);  // an existing directory is fine; a failure shows at the first write
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    const size_t zones = report.zones.size();

    {  // Return to player by zone: a bar each, the interval as a whisker.
        // Starts at 1 so that the break-even line below is inside the chart. The factor leaves
        // room above the tallest whisker: an upper limit of 1.2 gives a top of 1.32.
        double top = 1.0;
        for (const sim::ZoneReport& z : report.zones) top = std::max(top, z.rtpHigh * 1.1);
        Chart c("Return to player by zone (95% interval)", static_cast<double>(zones), 0, top, "zone", "paid / staked");
        for (size_t i = 0; i < zones; ++i) {
            const sim::ZoneReport& z = report.zones[i];
            c.colour(static_cast<int>(i));
            // Each zone is one unit wide on the x axis and its bar fills the middle 0.6. With four
            // zones a unit is 172.5 pixels and a bar 103.5.
            const double x0 = c.x(i + 0.2), x1 = c.x(i + 0.8);
            // The rectangle starts at the bar's upper edge; y(0) is the larger pixel value, so the
            // height comes out positive.
            cairo_rectangle(c.cr(), x0, c.y(z.rtp), x1 - x0, c.y(0) - c.y(z.rtp));
            cairo_fill(c.cr());
            cairo_set_source_rgb(c.cr(), 0, 0, 0);
            const double mid = c.x(i + 0.5);
            // Drawn after the fill, which would otherwise hide the lower half of the whisker.
            cairo_move_to(c.cr(), mid, c.y(z.rtpLow));
            cairo_line_to(c.cr(), mid, c.y(z.rtpHigh));
            cairo_stroke(c.cr());
            char label[48];
            std::snprintf(label, sizeof label, "zone %d: %.3f", z.zone, z.rtp);
            c.text(x0, c.y(z.rtp) - 6, label);
        }
        // The line where as much is paid as was staked, drawn last so that it crosses the bars.
        cairo_set_source_rgb(c.cr(), 0.6, 0, 0);
        cairo_move_to(c.cr(), c.x(0), c.y(1));
        cairo_line_to(c.cr(), c.x(static_cast<double>(zones)), c.y(1));
        cairo_stroke(c.cr());
        if (!c.save(base + "rtp.png")) return "cannot write " + base + "rtp.png";
    }
    {  // Plays until broke: the share of players broke by each play count, one line a zone.
        int longest = 1;
        for (const sim::ZoneReport& z : report.zones)
            for (int v : z.untilBrokeOf) longest = std::max(longest, v);
        const double xMax = NiceCeil(longest);
        Chart c("Players broke by play count", xMax, 0, 1, "plays", "share broke");
        XTicks(c, xMax);
        for (size_t i = 0; i < zones; ++i) {
            // A negative entry is left out of the curve but still counted in n, so the curve ends
            // at the share that went broke. For {50, -1, 20, -1} the points are 20 at 0.25 and 50
            // at 0.5.
            std::vector<int> broke;
            for (int v : report.zones[i].untilBrokeOf)
                if (v >= 0) broke.push_back(v);
            std::sort(broke.begin(), broke.end());
            // At least 1, so that a zone without players does not divide by zero.
            const double n = static_cast<double>(std::max<size_t>(1, report.zones[i].untilBrokeOf.size()));
            c.colour(static_cast<int>(i));
            cairo_move_to(c.cr(), c.x(0), c.y(0));
            for (size_t k = 0; k < broke.size(); ++k) cairo_line_to(c.cr(), c.x(broke[k]), c.y((k + 1) / n));
            // Carries the final share level to the right edge; with nobody broke this is a flat
            // line at 0.
            cairo_line_to(c.cr(), c.x(xMax), c.y(broke.size() / n));
            cairo_stroke(c.cr());
            char label[32];
            std::snprintf(label, sizeof label, "zone %d", report.zones[i].zone);
            c.text(c.x(xMax) - 70, kTop + 16 * (i + 1), label);
        }
        if (!c.save(base + "until_broke.png")) return "cannot write " + base + "until_broke.png";
    }
    {  // Gold over time of the traced players.
        double longest = 1, top = 1;
        for (const sim::ZoneReport& z : report.zones)
            for (const std::vector<int64_t>& t : z.goldTraces) {
                // Sample k is drawn at play (k + 1) * traceStride, so the last one falls on size *
                // traceStride: 10 samples with a stride of 100 end at 1000.
                longest = std::max(longest, static_cast<double>(t.size()) * z.traceStride);
                for (int64_t g : t) top = std::max(top, static_cast<double>(g));
            }
        longest = NiceCeil(longest);
        Chart c("Gold over time, sample players", longest, 0, top * 1.05, "plays", "gold");
        XTicks(c, longest);
        // Counts on across zones, so neighbouring traces differ in colour even where one zone ends
        // and the next begins.
        int line = 0;
        for (const sim::ZoneReport& z : report.zones)
            for (const std::vector<int64_t>& t : z.goldTraces) {
                c.colour(line++);
                for (size_t k = 0; k < t.size(); ++k) {
                    const double px = c.x(static_cast<double>(k + 1) * z.traceStride), py = c.y(static_cast<double>(t[k]));
                    // The first sample starts a path of its own, so a trace is not joined to the
                    // one before it.
                    if (k == 0) cairo_move_to(c.cr(), px, py);
                    else cairo_line_to(c.cr(), px, py);
                }
                cairo_stroke(c.cr());
            }
        if (!c.save(base + "gold.png")) return "cannot write " + base + "gold.png";
    }
    return {};
}

}  // namespace simtool

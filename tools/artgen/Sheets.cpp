// Sheet packing (sorted shelves), painting at 2 px per point, the format-2 property list and the overview.
#include "Sheets.h"

#include "Files.h"
#include "art/Paint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>

namespace artgen {

namespace {

// Must stay at 2 or more: extrudeEdges later writes one pixel outward from each side of a frame,
// so two neighbours each fill one pixel of the gap between them without overwriting the other.
constexpr int kPad = 2;  // transparent pixels between frames, so filtering never bleeds

// Shelf packing of frames sorted by height; returns the used height, or -1 if a frame is too wide.
int shelfPack(const std::vector<PlacedFrame>& sorted, int width, std::vector<PlacedFrame>* out) {
    out->clear();
    int x = 0, y = 0, shelf = 0;
    for (PlacedFrame f : sorted) {
        if (f.w > width) return -1;
        // The padding after the last frame of a shelf is not counted, so a frame may end exactly
        // at the texture's edge. A frame at x = 0 passes this test because of the width check
        // above, so no empty shelf is opened.
        if (x + f.w > width) {
            y += shelf + kPad;
            x = 0;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.w + kPad;
        // Taking the maximum keeps shelves from overlapping whatever the order of the input; the
        // sort by height only reduces wasted space.
        shelf = std::max(shelf, f.h);
        out->push_back(f);
    }
    return y + shelf;
}

// Formats a rectangle the way the property list stores it: 62, 0, 30, 30 becomes
// "{{62,0},{30,30}}".
std::string rect(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}

// Quotes are left alone because the result is used only as element text, never inside an
// attribute.
std::string xmlEscape(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '&') r += "&amp;";
        else if (c == '<') r += "&lt;";
        else if (c == '>') r += "&gt;";
        else r += c;
    }
    return r;
}

// Sets error only on failure. Cairo also returns the status of a surface that is already in an
// error state, so callers that don't check the creation of their surface get the failure reported
// here.
bool writePng(cairo_surface_t* s, const std::string& path, std::string* error) {
    cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write " + path + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

// Fills the whole clip with the base colour and then adds the second colour to every other square.
// Squares in the last row and column may run past w and h, so the caller must set a clip first.
void checkerboard(cairo_t* cr, double w, double h, double cell, bool dark) {
    cairo_save(cr);
    if (dark) cairo_set_source_rgb(cr, 0.16, 0.17, 0.21);
    else cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    if (dark) cairo_set_source_rgb(cr, 0.24, 0.25, 0.3);
    else cairo_set_source_rgb(cr, 0.82, 0.82, 0.84);
    for (double y = 0; y < h; y += cell)
        for (double x = 0; x < w; x += cell)
            if ((int(x / cell) + int(y / cell)) % 2 == 0) cairo_rectangle(cr, x, y, cell, cell);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Borrows src: the items of one overview share a single surface, which the caller keeps alive
// until writeReview returns and then destroys itself.
struct ReviewItem {
    std::string label;
    std::string detail;  // second caption line (size in points)
    cairo_surface_t* src;
    double sx, sy, sw, sh;  // source rectangle, pixels
};

// Whether a picture is judged better on a dark backdrop: light ink (glyphs a label tints, white
// highlights) or faint ink (bubbles, glows) all but vanishes on the light one.
bool wantsDark(cairo_surface_t* s, double sx, double sy, double sw, double sh) {
    // This reads pixel memory directly, so the surface must be flushed after drawing, as both
    // writers do before they reach the overview.
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    double weight = 0, light = 0;
    int strongest = 0;
    for (int y = int(sy); y < int(sy + sh); ++y)
        for (int x = int(sx); x < int(sx + sw); ++x) {
            // The format is ARGB32, one native-endian 32-bit word per pixel with alpha in the top
            // byte. The stride counts bytes, so it is added before the cast.
            uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            int a = int(p >> 24);
            if (a == 0) continue;
            strongest = std::max(strongest, a);
            // Premultiplied: the colour over alpha is the ink's own.
            double l = (0.3 * ((p >> 16) & 255) + 0.59 * ((p >> 8) & 255) + 0.11 * (p & 255)) / a;
            // Weighting by alpha lets solid pixels decide and keeps soft antialiased rims from
            // swaying the average.
            weight += a;
            light += a * l;
        }
    if (weight == 0) return false;
    // Two separate tests: ink that nowhere reaches alpha 160 counts as faint whatever its colour,
    // and otherwise the average brightness decides. Opaque yellow (255, 255, 0) has brightness
    // 0.89 and goes on the dark backdrop. A fully transparent picture has already left with the
    // light one.
    return strongest < 160 || light / weight > 0.8;
}

// Lays out items in rows at half the texture resolution (one pixel per point), shrinking big ones.
bool writeReview(const std::string& title, const std::vector<ReviewItem>& items, const std::string& path,
                 std::string* error) {
    const double pageW = 1400, maxCell = 260, labelH = 24, gap = 10, titleH = 34;
    struct Cell {
        double x, y, w, h, scale;
    };
    std::vector<Cell> cells;
    double x = gap, y = titleH, row = 0;
    for (const ReviewItem& it : items) {
        double s = 1.0 / kPixelsPerPoint;
        double w = it.sw * s, h = it.sh * s;
        // Never enlarges, and keeps the proportions. A 640x960 px picture at 2 px per point is
        // 320x480, so fit = min(1, 0.8125, 0.5417) and it is drawn about 173x260. The inner maxima
        // keep tiny sizes from blowing up the division.
        double fit = std::min({1.0, maxCell / std::max(w, 1.0), maxCell / std::max(h, 1.0)});
        s *= fit;
        w *= fit;
        h *= fit;
        // Narrow pictures still get 110 pixels of width, to leave room for their captions; the
        // drawing pass centres the picture in the cell.
        double cw = std::max(w, 110.0);
        if (x + cw > pageW - gap) {
            x = gap;
            y += row + labelH + gap;
            row = 0;
        }
        cells.push_back({x, y, cw, h, s});
        x += cw + gap;
        row = std::max(row, h);
    }
    // The last row is never closed by a wrap, so its height and captions are added here.
    int height = int(std::ceil(y + row + labelH + gap));
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(pageW), height);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 0.98, 0.97, 0.94);
    cairo_paint(cr);
    TextStyle ts;
    ts.family = "cjk";
    ts.size = 18;
    ts.fill = pal::darkRed;
    drawText(cr, title, pageW / 2, titleH / 2, ts);
    TextStyle ls;
    ls.family = "cjk";
    ls.bold = false;
    ls.size = 9;
    ls.fill = rgb(40, 40, 40);
    for (size_t i = 0; i < items.size(); ++i) {
        const ReviewItem& it = items[i];
        const Cell& c = cells[i];
        double w = it.sw * c.scale, h = it.sh * c.scale;
        double ox = c.x + (c.w - w) / 2;
        cairo_save(cr);
        // The source surface holds the whole sheet, so this clip is what keeps neighbouring frames
        // off the page. The restore below lifts it again before the captions, which lie outside
        // it.
        cairo_rectangle(cr, ox, c.y, w, h);
        cairo_clip(cr);
        cairo_translate(cr, ox, c.y);
        // Drawn before the scaling so that the squares stay 6 page pixels wide however much the
        // picture is shrunk.
        checkerboard(cr, w, h, 6, wantsDark(it.src, it.sx, it.sy, it.sw, it.sh));
        cairo_scale(cr, c.scale, c.scale);
        // The negative offset brings the item's top left corner to the cell's origin. The filter
        // belongs to the source pattern, so it must be set after the source.
        cairo_set_source_surface(cr, it.src, -it.sx, -it.sy);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        drawText(cr, it.label, c.x + c.w / 2, c.y + h + 7, ls);
        TextStyle ds = ls;
        ds.size = 8;
        ds.fill = rgb(120, 110, 100);
        if (!it.detail.empty()) drawText(cr, it.detail, c.x + c.w / 2, c.y + h + 18, ds);
    }
    cairo_destroy(cr);
    bool ok = writePng(page, path, error);
    cairo_surface_destroy(page);
    return ok;
}

// Name order with numbers compared by value ("zhua_2_1" before "zhua_10_1"), for readable overviews.
bool naturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The casts matter for bytes above 127, as in UTF-8 names: isdigit is undefined for
        // negative values.
        if (std::isdigit((unsigned char)a[i]) && std::isdigit((unsigned char)b[j])) {
            size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit((unsigned char)a[i2])) ++i2;
            while (j2 < b.size() && std::isdigit((unsigned char)b[j2])) ++j2;
            // A digit run must fit in a long long, since stoll throws when it does not.
            long long x = std::stoll(a.substr(i, i2 - i)), y = std::stoll(b.substr(j, j2 - j));
            if (x != y) return x < y;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

// Repeats each frame's outermost pixels once into the padding around it, so that filtered
// sampling at a frame's edge (full-screen pictures, stacked strips, nine-slices) shows no seam.
void extrudeEdges(cairo_surface_t* s, const Packing& packing) {
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s), tw = cairo_image_surface_get_width(s), th = cairo_image_surface_get_height(s);
    auto px = [&](int x, int y) { return reinterpret_cast<uint32_t*>(data + y * stride) + x; };
    for (const PlacedFrame& f : packing.frames) {
        int x0 = f.x, y0 = f.y, x1 = f.x + f.w - 1, y1 = f.y + f.h - 1;
        for (int x = x0; x <= x1; ++x) {
            if (y0 > 0) *px(x, y0 - 1) = *px(x, y0);
            if (y1 + 1 < th) *px(x, y1 + 1) = *px(x, y1);
        }
        // Covers one row more at the top and bottom than the frame has, and the clamp takes those
        // corner pixels from the frame's own corners. For a 30x30 frame at (62, 0), columns 61 and
        // 92 are filled from columns 62 and 91, for rows 0 to 30.
        for (int y = std::max(0, y0 - 1); y <= std::min(th - 1, y1 + 1); ++y) {
            if (x0 > 0) *px(x0 - 1, y) = *px(x0, std::clamp(y, y0, y1));
            if (x1 + 1 < tw) *px(x1 + 1, y) = *px(x1, std::clamp(y, y0, y1));
        }
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace

bool pixelSize(double points, int* pixels) {
    double px = points * kPixelsPerPoint;
    int r = int(std::lround(px));
    if (r <= 0 || std::fabs(px - r) > 1e-6) return false;
    *pixels = r;
    return true;
}

// Tries a range of widths with shelfPack and keeps the best result. The placed frames point into
// sheet.frames, so the sheet must outlive the packing and its frames must not move in the
// meantime.
bool packSheet(const SheetSpec& sheet, Packing* out, std::string* error) {
    std::vector<PlacedFrame> sorted;
    long long area = 0;
    int widest = 0;
    for (const FrameSpec& f : sheet.frames) {
        PlacedFrame p;
        p.frame = &f;
        if (!pixelSize(f.w, &p.w) || !pixelSize(f.h, &p.h)) {
            *error = "frame \"" + f.name + "\" of \"" + sheet.name + "\" has a size that is not a whole number of pixels";
            return false;
        }
        area += (long long)(p.w + kPad) * (p.h + kPad);
        widest = std::max(widest, p.w);
        sorted.push_back(p);
    }
    // Tall frames first, so that a shelf holds frames of similar height; the stable sort keeps
    // frames of equal size in catalogue order, which makes the layout repeatable.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PlacedFrame& a, const PlacedFrame& b) {
        return a.h != b.h ? a.h > b.h : a.w > b.w;
    });
    long long best = -1;
    std::vector<PlacedFrame> placed;
    // Starts at half the side of a square of the padded area, but never below the widest frame, so
    // shelfPack has no reason to return -1 here. A hundred 98x98 frames count as 1,000,000 pixels
    // and start at width 500. A frame wider than kMaxTexture skips the loop and ends in the error
    // below.
    int start = std::max(widest, int(std::sqrt(double(area))) / 2);
    for (int width = start; width <= kMaxTexture; width += 32) {
        int height = shelfPack(sorted, width, &placed);
        if (height < 0 || height > kMaxTexture) continue;
        long long a = (long long)width * height;
        // Prefer near-square textures; a wider one must save a clear share of area.
        if (best < 0 || a < best * 97 / 100) {
            best = a;
            out->width = width;
            out->height = height;
            out->frames = placed;
        }
        // Wider tries would only make the texture flatter. Heights above the limit have already
        // moved on to the next width, so this test sees only layouts that fit.
        if (height < width / 2) break;
    }
    if (best < 0) {
        *error = "sheet \"" + sheet.name + "\" does not fit a " + std::to_string(kMaxTexture) + " px texture";
        return false;
    }
    return true;
}

// Paints, extrudes, then writes the picture, the property list and the overview in that order. ok
// stops the later steps after a failure, while the surface is still released at the end.
bool writeSheet(const SheetSpec& sheet, const Packing& packing, const std::string& outDir,
                const std::string& reviewDir, std::string* error) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packing.width, packing.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        *error = "cannot allocate the texture of \"" + sheet.name + "\"";
        return false;
    }
    for (const PlacedFrame& p : packing.frames) {
        // A fresh context per frame keeps a painter's colours, line widths or transforms from
        // reaching the next one. The clip is set in pixels before the scaling, and it confines the
        // painter to its own rectangle; from there on it draws in points.
        cairo_t* cr = cairo_create(surface);
        cairo_rectangle(cr, p.x, p.y, p.w, p.h);
        cairo_clip(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, kPixelsPerPoint, kPixelsPerPoint);
        p.frame->paint(cr, p.frame->w, p.frame->h);
        // A Cairo context keeps its first error, so one check after painting covers all the
        // drawing calls made on it.
        cairo_status_t st = cairo_status(cr);
        cairo_destroy(cr);
        if (st != CAIRO_STATUS_SUCCESS) {
            *error = "painting \"" + p.frame->name + "\" failed: " + cairo_status_to_string(st);
            cairo_surface_destroy(surface);
            return false;
        }
    }
    cairo_surface_flush(surface);
    extrudeEdges(surface, packing);
    bool ok = writePng(surface, outDir + "/" + sheet.name + ".png", error);

    std::vector<const PlacedFrame*> byName;
    for (const PlacedFrame& p : packing.frames) byName.push_back(&p);
    // Only the property list and the overview follow this order; positions in the texture stay as
    // packed.
    std::sort(byName.begin(), byName.end(),
              [](const PlacedFrame* a, const PlacedFrame* b) { return naturalLess(a->frame->name, b->frame->name); });
    if (ok) {
        std::ostringstream x;
        x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
             "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
        // Frames are neither trimmed nor rotated, which is why the offset is zero and the source
        // rectangle covers the full frame size.
        for (const PlacedFrame* p : byName) {
            x << "        <key>" << xmlEscape(p->frame->name) << "</key>\n        <dict>\n"
              << "            <key>frame</key>\n            <string>" << rect(p->x, p->y, p->w, p->h) << "</string>\n"
              << "            <key>offset</key>\n            <string>{0,0}</string>\n"
              << "            <key>rotated</key>\n            <false/>\n"
              << "            <key>sourceColorRect</key>\n            <string>" << rect(0, 0, p->w, p->h) << "</string>\n"
              << "            <key>sourceSize</key>\n            <string>{" << p->w << "," << p->h << "}</string>\n"
              << "        </dict>\n";
        }
        x << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
          << "        <key>format</key>\n        <integer>2</integer>\n"
          << "        <key>size</key>\n        <string>{" << packing.width << "," << packing.height << "}</string>\n"
          << "        <key>textureFileName</key>\n        <string>" << xmlEscape(sheet.name) << ".png</string>\n"
          << "    </dict>\n</dict>\n</plist>\n";
        std::string path = outDir + "/" + sheet.name + ".plist";
        if (!writeFile(path, x.str())) {
            *error = "cannot write " + path;
            ok = false;
        }
    }
    if (ok && !reviewDir.empty()) {
        std::vector<ReviewItem> items;
        for (const PlacedFrame* p : byName) {
            char size[48];
            std::snprintf(size, sizeof size, "%g x %g pt", p->frame->w, p->frame->h);
            items.push_back({p->frame->name, size, surface, double(p->x), double(p->y), double(p->w), double(p->h)});
        }
        char title[160];
        std::snprintf(title, sizeof title, "%s  (%zu frames, %d x %d px)", sheet.name.c_str(), items.size(),
                      packing.width, packing.height);
        ok = writeReview(title, items, reviewDir + "/" + sheet.name + ".png", error);
    }
    cairo_surface_destroy(surface);
    return ok;
}

// Lays the characters out in one row without padding, so cell i starts at pixel i * cw: with cells
// 20 px wide, the third covers x 40 to 59. Neither packSheet nor extrudeEdges is involved.
bool writeCharMap(const CharMapSpec& map, const std::string& outDir, const std::string& reviewDir,
                  std::string* error) {
    int cw = 0, ch = 0;
    if (!pixelSize(map.cellW, &cw) || !pixelSize(map.cellH, &ch)) {
        *error = "char map " + map.file + " has cells that are not whole pixels";
        return false;
    }
    int n = int(map.chars.size());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw * n, ch);
    for (int i = 0; i < n; ++i) {
        cairo_t* cr = cairo_create(s);
        cairo_rectangle(cr, i * cw, 0, cw, ch);
        cairo_clip(cr);
        cairo_translate(cr, i * cw, 0);
        cairo_scale(cr, kPixelsPerPoint, kPixelsPerPoint);
        map.paint(cr, map.chars[i], map.cellW, map.cellH);
        cairo_destroy(cr);
    }
    cairo_surface_flush(s);
    bool ok = writePng(s, outDir + "/" + map.file, error);
    if (ok && !reviewDir.empty()) {
        std::vector<ReviewItem> items;
        for (int i = 0; i < n; ++i)
            items.push_back({std::string("'") + map.chars[i] + "'", "", s, double(i * cw), 0.0, double(cw), double(ch)});
        char title[160];
        std::snprintf(title, sizeof title, "%s  (%d cells of %g x %g points)", map.file.c_str(), n, map.cellW,
                      map.cellH);
        // Drops the extension, or keeps the full name if there is no dot. The prefix keeps this
        // overview apart from a sheet's overview of the same name in the same directory.
        std::string base = map.file.substr(0, map.file.rfind('.'));
        ok = writeReview(title, items, reviewDir + "/charmap_" + base + ".png", error);
    }
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace artgen

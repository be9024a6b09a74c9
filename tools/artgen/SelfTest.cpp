// artgen --self-test: every check is shown a catalogue or a written sheet with one planted fault
// and must report it; the untouched catalogue must pass.
#include "Catalog.h"
#include "Check.h"
#include "Files.h"
#include "Generators.h"
#include "Sheets.h"
#include "audio/SoundCheck.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace artgen {

namespace {

using Edit = std::function<void(std::vector<SheetSpec>& sheets, std::vector<CharMapSpec>& maps)>;

// Applies the edit to copies and adds everything to an empty Catalog again, so the checks made
// while adding also see the planted fault. The base stays untouched for the next case. A sheet
// left without frames disappears, since sheets arise only through their frames.
Catalog edited(const Catalog& base, const Edit& edit) {
    std::vector<SheetSpec> sheets = base.sheets();
    std::vector<CharMapSpec> maps = base.charMaps();
    edit(sheets, maps);
    Catalog c;
    for (const SheetSpec& s : sheets)
        for (const FrameSpec& f : s.frames) c.add(s.name, f.name, f.w, f.h, f.paint);
    for (CharMapSpec& m : maps) c.addCharMap(m);
    return c;
}

// Returns the first frame of that name, or null. The pointer leads into the vectors, so it is void
// once frames are added or removed. The edits use the result without a test, so the names they
// give must exist.
FrameSpec* frame(std::vector<SheetSpec>& sheets, const std::string& name, SheetSpec** in = nullptr) {
    for (SheetSpec& s : sheets)
        for (FrameSpec& f : s.frames)
            if (f.name == name) {
                if (in) *in = &s;
                return &f;
            }
    return nullptr;
}

// Looks through all sheets, because the caller does not say which one holds the frame.
void drop(std::vector<SheetSpec>& sheets, const std::string& name) {
    for (SheetSpec& s : sheets)
        for (size_t i = 0; i < s.frames.size(); ++i)
            if (s.frames[i].name == name) s.frames.erase(s.frames.begin() + long(i));
}

void moveTo(std::vector<SheetSpec>& sheets, const std::string& name, const std::string& sheet) {
    SheetSpec* from = nullptr;
    // Copied before the drop, because erasing shifts the frames and the pointer would then lead to
    // another one.
    FrameSpec f = *frame(sheets, name, &from);
    drop(sheets, name);
    for (SheetSpec& s : sheets)
        if (s.name == sheet) s.frames.push_back(f);
}

std::string joined(const std::vector<std::string>& v) {
    std::string r;
    for (const std::string& s : v) r += "    " + s + "\n";
    return r;
}

// One planted fault. The expected text only has to occur somewhere in one of the reported
// problems, so further reports caused by the same edit do no harm.
struct Case {
    const char* fault;
    Edit edit;
    const char* expect;  // a piece of the problem the check must report
};

}  // namespace

// Checks the real catalogue, then broken copies of it, then files written to a scratch folder, and
// lastly the sounds. Failures are counted rather than returned at once, so one run shows them all;
// only a set-up step that fails ends it early.
bool selfTest() {
    if (!FcInit()) return false;
    std::vector<ReferencedFrame> refs = referencedFrames();
    Catalog base = buildCatalog(refs);
    int failures = 0;
    // The unedited catalogue goes first: if it already had problems, one of them could match a
    // case's text and hide a check that does not work.
    std::vector<std::string> problems = base.errors();
    checkCatalog(base, refs, &problems);
    if (!problems.empty()) {
        std::fprintf(stderr, "self-test: the real catalogue already fails:\n%s", joined(problems).c_str());
        ++failures;
    }
    // Several cases change both pictures of a pair, such as niqiu_youxi_7 and 8, so that the
    // layout fault is planted without also making the two sizes unequal.
    const Case cases[] = {
        {"a frame a format expects is missing", [](auto& s, auto&) { drop(s, "shoutao_52_2.png"); }, "\"shoutao_52_2.png\", which no sheet holds"},
        {"a badge value is missing", [](auto& s, auto&) { drop(s, "niqiu_Nu77.png"); }, "\"niqiu_Nu77.png\", which no sheet holds"},
        {"a scenery of zone 3 is missing", [](auto& s, auto&) { drop(s, "background_tianye03.png"); }, "machine (zone 3) needs \"background_tianye03.png\""},
        {"a frame sits in a sheet its screen has not loaded",
         [](auto& s, auto&) { moveTo(s, "niqiu_youxi_7.png", "Grab_Resource"); }, "settings needs \"niqiu_youxi_7.png\", but its sheet \"Grab_Resource\""},
        {"a zone-1 scenery in a sheet that only zone 2 loads",
         [](auto& s, auto&) { moveTo(s, "background_shamo01.png", "Zhaoze_Resource"); },
         "machine (zone 1) needs \"background_shamo01.png\", but its sheet \"Zhaoze_Resource\""},
        {"an unexpected frame", [](auto& s, auto&) { s[0].frames.push_back({"stray.png", 10, 10, s[0].frames[0].paint}); }, "unexpected frame \"stray.png\""},
        {"an unexpected sheet", [](auto& s, auto&) { s.push_back({"Extra_Resource", {{"stray2.png", 10, 10, s[0].frames[0].paint}}}); }, "unexpected sheet \"Extra_Resource\""},
        {"a pressed picture of another size", [](auto& s, auto&) { frame(s, "niqiu_youxi_8.png")->h += 2; }, "\"niqiu_youxi_8.png\" is 42x50"},
        {"loach frames 1 and 2 of different sizes", [](auto& s, auto&) { frame(s, "daiji2_31_2.png")->w = 60; }, "\"daiji2_31_2.png\" is 60x100"},
        {"a full-screen picture of the wrong size", [](auto& s, auto&) { frame(s, "mingdan_1.png")->h = 470; }, "\"mingdan_1.png\" is 320x470"},
        {"scenery strips too low to fill the screen", [](auto& s, auto&) { frame(s, "background_shamo01.png")->h = 150; }, "strips of \"shamo\" stack to"},
        {"a side button tall enough to cover the next",
         [](auto& s, auto&) { frame(s, "niqiu_youxi_5.png")->h = 66; frame(s, "niqiu_youxi_6.png")->h = 66; }, "back button (5,427 42x48) overlaps collection button (5,367 42x66)"},
        {"a back button wide enough to run into the level mark",
         [](auto& s, auto&) { frame(s, "niqiu_youxi_7.png")->w = 50; frame(s, "niqiu_youxi_8.png")->w = 50; }, "overlaps level mark"},
        {"a gold panel too wide for the top bar", [](auto& s, auto&) { frame(s, "niqiu_youxi_19.png")->w = 170; }, "overlaps"},
        {"a book row too low for its cards", [](auto& s, auto&) { frame(s, "niqiu_jihuan_4.png")->h = 45; }, "cards are taller than a row"},
        {"a loach that jumps out above the screen",
         [](auto& s, auto&) { frame(s, "daiji2_51_1.png")->h = 200; frame(s, "daiji2_51_2.png")->h = 200; }, "loach 51 jumps out"},
        {"a half-pixel frame", [](auto& s, auto&) { frame(s, "ui_jinbi.png")->w = 24.25; }, "not a whole number of pixels"},
        {"a char map with the wrong cells", [](auto&, auto& m) { m[0].cellW = 12; }, "has the wrong cells"},
        {"a missing char map", [](auto&, auto& m) { m.pop_back(); }, "char map \"ui_daniqiu_jian.png\" is missing"},
    };
    for (const Case& c : cases) {
        Catalog broken = edited(base, c.edit);
        // Problems found while adding and problems found by checkCatalog go into one list, so a
        // case need not say which of the two should notice it.
        std::vector<std::string> found = broken.errors();
        checkCatalog(broken, refs, &found);
        bool caught = false;
        for (const std::string& p : found) caught = caught || p.find(c.expect) != std::string::npos;
        if (!caught) {
            std::fprintf(stderr, "self-test: not caught: %s (wanted \"%s\"); reported:\n%s", c.fault, c.expect, joined(found).c_str());
            ++failures;
        }
    }

    // Written files: one real sheet written to a scratch folder, then tampered with.
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "artgen-self-test-XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl and returns a pointer to that same text, so tmpl has to
    // live as long as dir is used.
    const char* dir = mkdtemp(tmpl.data());
    if (!dir) {
        std::fprintf(stderr, "self-test: no scratch folder\n");
        return false;
    }
    // Cuts the catalogue down to one sheet and one char map, which keeps the writing and the
    // repeated reading short.
    Catalog one = edited(base, [](auto& s, auto& m) {
        std::vector<SheetSpec> keep;
        for (auto& sh : s)
            if (sh.name == "Beiqu_Resource") keep.push_back(sh);
        s = keep;
        m.resize(1);
    });
    Packing packing;
    std::string err;
    // at() throws if the sheet was not found by its name, instead of reading past an empty list.
    const SheetSpec& sheet = one.sheets().at(0);
    // The steps run left to right and stop at the first failure, so the sheet is never written
    // without a packing and err belongs to the step that failed. The empty string asks for no
    // review picture.
    if (!packSheet(sheet, &packing, &err) || !writeSheet(sheet, packing, dir, "", &err) || !writeCharMap(one.charMaps()[0], dir, "", &err)) {
        std::fprintf(stderr, "self-test: writing failed: %s\n", err.c_str());
        return false;
    }
    std::vector<std::string> clean;
    // The untouched files have to pass first, so that what is reported later can be put down to
    // the tampering.
    checkWritten(dir, one, &clean);
    if (!clean.empty()) {
        std::fprintf(stderr, "self-test: a freshly written sheet fails:\n%s", joined(clean).c_str());
        ++failures;
    }
    std::string plist = std::string(dir) + "/Beiqu_Resource.plist";
    std::string original;
    // Kept in memory so each tampering starts from the intact text and the changes do not pile up.
    readFile(plist, &original);
    struct Tamper {
        const char* fault;
        std::function<std::string(const std::string&)> change;
        const char* expect;
    };
    // Returns the text unchanged when the wanted part is absent. The file then stays correct and
    // the case shows up as not caught, so a changed list format does not go unnoticed.
    auto replaceFirst = [](std::string s, const std::string& from, const std::string& to) {
        size_t at = s.find(from);
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    const Tamper tampers[] = {
        {"a frame missing from the property list",
         [&](const std::string& x) { return replaceFirst(x, "<key>ui_gaoji.png</key>", "<key>ui_gaoji_x.png</key>"); }, "lacks \"ui_gaoji.png\""},
        {"a mis-sized frame in the property list",
         [&](const std::string& x) {
             // Steps from the frame's key to its rectangle and on to the "},{" between position
             // and size, then puts a 1 in front of the width: 42 becomes 142, while the other
             // sizes in the entry stay as they were.
             size_t at = x.find("<key>ui_xinshou.png</key>");
             size_t f = x.find("<string>{{", at);
             size_t comma = x.find("},{", f);
             return x.substr(0, comma + 3) + "1" + x.substr(comma + 3);
         },
         "inconsistent sizes"},
        {"a texture size that is not the picture's", [&](const std::string& x) { return replaceFirst(x, "<key>size</key>\n        <string>{", "<key>size</key>\n        <string>{1"); },
         "metadata does not match"},
    };
    for (const Tamper& t : tampers) {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before checkWritten reads it.
        std::ofstream(plist, std::ios::binary | std::ios::trunc) << t.change(original);
        std::vector<std::string> found;
        checkWritten(dir, one, &found);
        bool caught = false;
        for (const std::string& p : found) caught = caught || p.find(t.expect) != std::string::npos;
        if (!caught) {
            std::fprintf(stderr, "self-test: not caught: %s (wanted \"%s\"); reported:\n%s", t.fault, t.expect, joined(found).c_str());
            ++failures;
        }
    }
    std::ofstream(std::string(dir) + "/" + one.charMaps()[0].file, std::ios::binary | std::ios::trunc) << "not a picture";
    std::vector<std::string> found;
    checkWritten(dir, one, &found);
    if (found.empty()) {
        std::fprintf(stderr, "self-test: not caught: a broken char map picture\n");
        ++failures;
    }
    // Drawings cut by their frame's edge: a frame painted edge to edge, and a glyph pushed against
    // its cell's side, each written afresh and read back.
    struct Cut {
        const char* fault;
        Edit edit;
        const char* expect;
    };
    const Cut cuts[] = {
        {"a frame whose ink runs into its edge",
         [](auto& s, auto&) {
             frame(s, "ui_xinshou.png")->paint = [](cairo_t* cr, double w, double h) {
                 // From x = 4 with width w - 4 the ink ends exactly at the right edge, while 4
                 // pixels stay free on the left, at the top and at the bottom. Only the right side
                 // can be reported.
                 cairo_rectangle(cr, 4, 4, w - 4, h - 8);
                 cairo_fill(cr);
             };
         },
         "\"ui_xinshou.png\" is cut by its edge (right)"},
        {"a char-map glyph outside its cell",
         [](auto&, auto& m) {
             m[0].paint = [](cairo_t* cr, char c, double w, double h) {
                 // For '7' the bar starts at 2 and is h - 1 high, so it ends at h + 1, one pixel
                 // below the cell. The other glyphs end at h - 2 and keep a margin of 2 on every
                 // side.
                 if (c == '7') cairo_rectangle(cr, 2, 2, w - 4, h - 1);
                 else cairo_rectangle(cr, 2, 2, w - 4, h - 4);
                 cairo_fill(cr);
             };
         },
         "glyph '7' leaves its cell (bottom)"},
    };
    for (const Cut& c : cuts) {
        // Starts from the small catalogue, so each round writes just one sheet and one char map.
        Catalog cut = edited(one, c.edit);
        // Both rounds use the same folder. The file names do not change between them, so the
        // second round overwrites what the first one wrote.
        std::string cutDir = std::string(dir) + "/cut";
        fs::create_directories(cutDir);
        Packing cutPacking;
        const SheetSpec& cutSheet = cut.sheets().at(0);
        std::vector<std::string> found;
        // The changed painter can move or resize nothing by itself, but the sheet is packed afresh
        // because the edited catalogue holds its own copies of the frames.
        if (!packSheet(cutSheet, &cutPacking, &err) || !writeSheet(cutSheet, cutPacking, cutDir, "", &err) ||
            !writeCharMap(cut.charMaps()[0], cutDir, "", &err)) {
            std::fprintf(stderr, "self-test: writing failed: %s\n", err.c_str());
            ++failures;
            // One failed write is counted, and the next case still gets its turn.
            continue;
        }
        checkWritten(cutDir, cut, &found);
        bool caught = false;
        for (const std::string& p : found) caught = caught || p.find(c.expect) != std::string::npos;
        // Stricter than the cases above: the cut must be the only problem reported. A second
        // report would mean that the check also objects to an edge or a glyph that keeps its
        // margin.
        if (!caught || found.size() != 1) {
            std::fprintf(stderr, "self-test: not caught alone: %s (wanted \"%s\"); reported:\n%s", c.fault, c.expect,
                         joined(found).c_str());
            ++failures;
        }
    }

    std::error_code ec;
    // With an error code the removal does not throw, and a folder that cannot be deleted does not
    // change the result.
    fs::remove_all(dir, ec);
    // The sound checks return their own number of failures, which counts towards the same verdict.
    failures += audio::selfTestSounds();
    std::fprintf(stderr, "self-test: %s\n", failures ? "FAILED" : "every planted fault was caught");
    return failures == 0;
}

}  // namespace artgen

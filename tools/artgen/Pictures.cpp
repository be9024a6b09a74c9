// The picture generator: builds the catalogue, checks it, paints the sheets in parallel and checks
// the written files.
#include "Catalog.h"
#include "Check.h"
#include "Generators.h"
#include "Preview.h"
#include "Sheets.h"
#include "art/Art.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace artgen {

namespace {

// The highest title picture number drawn even when no data file asks for it.
constexpr int kTitlePictures = 24;

// Collects the captions found in the data files, then adds one badge for each title number. When
// several references carry the same number, the last caption read replaces the earlier ones.
void addTitleBadges(Catalog& c, const std::vector<ReferencedFrame>& refs) {
    std::map<int, std::string> captions;
    for (const ReferencedFrame& r : refs) {
        int n = 0;
        char tail = 0;
        // The trailing %c makes sscanf's count prove that ".pn" was matched as well. With a plain
        // ".png" ending, the count would be the same whether or not the text after the number
        // fitted.
        if (std::sscanf(r.name.c_str(), "ui_chenghao_L%d.pn%c", &n, &tail) == 2 && tail == 'g' && !r.caption.empty())
            captions[n] = r.caption;
    }
    // The set merges 0 to kTitlePictures with the captioned numbers, so a number above 24 is drawn
    // only when a data file gives it a caption, and no number is added twice.
    std::set<int> numbers;
    for (int n = 0; n <= kTitlePictures; ++n) numbers.insert(n);
    for (auto& [n, text] : captions) numbers.insert(n);
    for (int n : numbers) {
        std::string text = captions.count(n) ? captions[n] : defaultTitleText(n);
        char name[40];
        std::snprintf(name, sizeof name, "ui_chenghao_L%d.png", n);
        // Five titles share a tier: 1 to 5 give 0, 6 to 10 give 1, and 21 to 24 give 4. Title 0 is
        // set apart because the division would put it in tier 0; it gets tier 4.
        int tier = n == 0 ? 4 : (n - 1) / 5;
        // Text and tier are captured by value because the painter runs long after this loop has
        // ended, and on a worker thread.
        c.addInside("Grab_Resource", name, 100, 32, [text, tier](cairo_t* cr, double w, double h) { paintTitleBadge(cr, w, h, text, tier); });
    }
}

// The fonts must be the ones the look was designed with, not a silent fallback.
bool checkFonts() {
    // Both families are tried before returning, so one run names each font that has to be
    // installed.
    bool ok = true;
    for (const char* family : {fontFamily("cjk"), fontFamily("round")}) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        // FcFontMatch returns the closest font rather than failing, so only comparing the family
        // name reveals a substitute.
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        FcChar8* got = nullptr;
        // The string is owned by the match, so it is compared before the match is destroyed below.
        if (!match || FcPatternGetString(match, FC_FAMILY, 0, &got) != FcResultMatch ||
            std::string(reinterpret_cast<char*>(got)) != family) {
            std::fprintf(stderr, "artgen: font \"%s\" is not installed (scripts/deps.sh installs it)\n", family);
            ok = false;
        }
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pat);
    }
    return ok;
}

}  // namespace

// Runs the generators one after another on one catalogue. Conflicts are not handled here: callers
// read errors() and run checkCatalog on the result.
Catalog buildCatalog(const std::vector<ReferencedFrame>& referenced) {
    Catalog c;
    addSceneryFrames(c);
    addLoachFrames(c);
    addHandFrames(c);
    addMachineFrames(c);
    addTitleBadges(c, referenced);
    addScreenFrames(c);
    addBonusFrames(c);
    addCharMaps(c);
    addReferencedFrames(c, referenced);
    return c;
}

// Nothing is written until the fonts and the catalogue have passed. An empty reviewDir skips the
// folder and the screen previews.
bool generatePictures(const std::string& outDir, const std::string& reviewDir, unsigned threads) {
    if (!FcInit() || !checkFonts()) return false;
    std::vector<ReferencedFrame> refs = referencedFrames();
    Catalog catalog = buildCatalog(refs);
    std::vector<std::string> problems = catalog.errors();
    checkCatalog(catalog, refs, &problems);
    if (!problems.empty()) {
        for (const std::string& p : problems) std::fprintf(stderr, "artgen: %s\n", p.c_str());
        std::fprintf(stderr, "artgen: %zu problem(s) in the pictures\n", problems.size());
        return false;
    }
    if (!reviewDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(reviewDir, ec);
        if (ec) {
            std::fprintf(stderr, "artgen: cannot create %s: %s\n", reviewDir.c_str(), ec.message().c_str());
            return false;
        }
    }
    // One job per sheet and per char map; biggest sheets first so the threads finish together.
    const auto& sheets = catalog.sheets();
    // Packing is done up front on this thread: the job order needs the sizes, and a sheet that
    // cannot be packed stops the run before any output.
    std::vector<Packing> packings(sheets.size());
    for (size_t i = 0; i < sheets.size(); ++i) {
        std::string err;
        if (!packSheet(sheets[i], &packings[i], &err)) {
            std::fprintf(stderr, "artgen: %s\n", err.c_str());
            return false;
        }
    }
    std::vector<size_t> order(sheets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Widened before multiplying, so a large area cannot overflow int.
        return (long long)packings[a].width * packings[a].height > (long long)packings[b].width * packings[b].height;
    });
    size_t jobs = sheets.size() + catalog.charMaps().size();
    std::atomic<size_t> next{0};
    std::mutex mu;
    std::vector<std::string> failures;
    auto worker = [&] {
        for (;;) {
            // The atomic increment gives each job number to one thread only. Numbers below
            // sheets.size() go through the sorted order, the rest are char maps: with 10 sheets,
            // job 10 is charMaps()[0].
            size_t j = next++;
            if (j >= jobs) return;
            std::string err;
            bool ok = j < sheets.size() ? writeSheet(sheets[order[j]], packings[order[j]], outDir, reviewDir, &err)
                                        : writeCharMap(catalog.charMaps()[j - sheets.size()], outDir, reviewDir, &err);
            if (!ok) {
                std::lock_guard<std::mutex> lock(mu);
                failures.push_back(err);
            }
        }
    };
    std::vector<std::thread> pool;
    // A thread count of 0 still starts one worker.
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(worker);
    // The workers use this function's locals by reference, and failures is read without the lock
    // from here on, so every thread must have ended first.
    for (std::thread& t : pool) t.join();
    for (const std::string& f : failures) std::fprintf(stderr, "artgen: %s\n", f.c_str());
    if (!failures.empty()) return false;
    if (!reviewDir.empty()) {
        std::string err;
        // The list is empty until here, as earlier problems have already returned. A failed
        // preview is noted, and the written files are still checked.
        if (!writePreviews(catalog, reviewDir, &err)) problems.push_back(err);
    }
    checkWritten(outDir, catalog, &problems);
    for (const std::string& p : problems) std::fprintf(stderr, "artgen: %s\n", p.c_str());
    return problems.empty();
}

}  // namespace artgen

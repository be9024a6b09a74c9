// artgen: writes the whole application package (pictures, sounds, data, fonts) into one folder.
#include "Check.h"
#include "Generators.h"
#include "art/Icons.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads the command line and either runs one of the single-purpose modes or generates the package
// as five timed steps. The steps are joined by &&, so the first failure ends the run and later
// steps neither start nor print. The exit code is 0 for success, 1 for a failed run and 2 for
// wrong arguments.
int usage() {
    std::fprintf(stderr,
                 "usage: artgen --out DIR [--review DIR] [--threads N] | --icons DIR | --self-test | --loudness\n");
    return 2;
}

// Runs one generator and reports its time; false stops the whole run.
template <typename F>
bool step(const char* what, F&& f) {
    auto start = std::chrono::steady_clock::now();
    bool ok = f();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "artgen: %s %s in %.2f s\n", what, ok ? "done" : "FAILED", s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, review;
    unsigned threads = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the number is not known.
    if (threads == 0) threads = 2;
    if (threads > 8) threads = 8;
    // These modes match only with the exact argument count. With anything more, the loop below
    // does not know the flag and prints the usage.
    if (argc == 2 && std::string(argv[1]) == "--self-test") return artgen::selfTest() ? 0 : 1;
    if (argc == 2 && std::string(argv[1]) == "--loudness") return artgen::printLoudness() ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--icons") return artgen::writeIcons(argv[2]) ? 0 : 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each flag of this loop takes a value, so a last argument standing alone is an error
        // whatever it is.
        if (i + 1 >= argc) return usage();
        if (a == "--out") out = argv[++i];
        else if (a == "--review") review = argv[++i];
        else if (a == "--threads") threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else return usage();
    }
    if (out.empty()) return usage();
    std::error_code ec;
    // With an error code this call does not throw, and a directory that already exists is no
    // error.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    // The check comes last because it is given the folder that the steps before it fill.
    bool ok = step("pictures", [&] { return artgen::generatePictures(out, review, threads); }) &&
              step("sounds", [&] { return artgen::generateAudio(out); }) &&
              step("data", [&] { return artgen::generateData(out); }) &&
              step("fonts", [&] { return artgen::generateFonts(out); }) &&
              step("package check", [&] {
                  std::vector<std::string> problems;
                  artgen::checkPackage(out, &problems);
                  for (const std::string& p : problems) std::fprintf(stderr, "artgen: %s\n", p.c_str());
                  // The step's result is the list alone: one entry is enough to fail the run,
                  // after all of them have been printed.
                  return problems.empty();
              });
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "artgen: package %s in %.2f s\n", ok ? "written" : "FAILED", s);
    return ok ? 0 : 1;
}

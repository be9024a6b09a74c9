// The command line of mirefin-sim.
#pragma once

#include <string>

#include "sim/Simulator.h"

namespace simtool {

struct Options {
    sim::SimConfig config;
    std::string oddsFile;    // a local odds file ("GLData.data" bytes)
    std::string answerFile;  // a server answer ("|" text), read over the odds file's tables when both are given
    std::string packageDir;  // the package whose chest items and book are credited (and odds, unless given)
    bool noPackage = false;  // --no-package: the built-in tables alone, no package looked for
    std::string jsonPath;
    std::string plotDir;
    bool progress = true;
    bool help = false;
};

// The options of argv; an error text for a bad command line.
std::string ParseArgs(int argc, char** argv, Options& options);

extern const char* const kUsage;

}  // namespace simtool

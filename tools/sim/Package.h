// The package's prize and book tables the simulator credits: "BoxItem.xml" and "RewardResInfo.xml".
#pragma once

#include <string>

#include "sim/Simulator.h"

namespace simtool {

// Reads both from dir into the config; an error text when either is missing or holds nothing.
std::string ReadPackage(const std::string& dir, sim::SimConfig& config);

// The package beside the running program, as the game looks for its own: package/ in its folder,
// ../share/mirefin/ from it (installed), or the build tree's package/ (the program in tools/sim/);
// "" when none holds the tables.
std::string FindPackage();

}  // namespace simtool

// The package's prize and book tables the simulator credits: "BoxItem.xml" and "RewardResInfo.xml".
#pragma once

#include <string>

#include "sim/Simulator.h"

namespace simtool {

// Reads both from dir into the config; an error text when either is missing or holds nothing.
std::string ReadPackage(const std::string& dir, sim::SimConfig& config);

}  // namespace simtool

// The report's charts as PNG files, drawn with cairo.
#pragma once

#include <string>

#include "sim/Simulator.h"

namespace simtool {

// rtp.png (return to player by zone, with the interval), until_broke.png (the distribution of plays until
// broke), gold.png (the gold of the traced players over their plays); an error text when one cannot be written.
std::string WritePlots(const std::string& dir, const sim::SimReport& report);

}  // namespace simtool

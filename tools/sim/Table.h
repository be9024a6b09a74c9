// The report as a table on the terminal.
#pragma once

#include <cstdio>

#include "sim/Simulator.h"

namespace simtool {

void PrintTable(std::FILE* out, const sim::SimConfig& config, const sim::SimReport& report, const char* tables);

}  // namespace simtool

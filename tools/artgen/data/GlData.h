// The package's local odds file "GLData.data", written by the rules' own codec.
#pragma once

#include <cstdint>
#include <vector>

#include "Rules/OddsTables.h"

namespace artgen::data {

// The file's bytes; empty when their size disagrees with the layout's fixed offsets.
std::vector<uint8_t> encodeGlData(const rules::OddsTables& t);

}  // namespace artgen::data

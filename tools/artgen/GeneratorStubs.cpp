// Weak stand-ins for the generators defined in audio/ and data/: any strong definition replaces them.
#include "Generators.h"

namespace artgen {

__attribute__((weak)) bool generateAudio(const std::string&) { return true; }
__attribute__((weak)) bool generateData(const std::string&) { return true; }
__attribute__((weak)) bool generateFonts(const std::string&) { return true; }
__attribute__((weak)) std::vector<ReferencedFrame> referencedFrames() { return {}; }

}  // namespace artgen

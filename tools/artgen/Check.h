// The generator's own checks: every frame each screen needs, in a sheet that screen has loaded, at a
// size that keeps the screen's layout apart; then the written files against what was meant.
#pragma once

#include "Catalog.h"

#include <string>
#include <vector>

namespace artgen {

// Problems of the catalogue before anything is painted: missing, misplaced, unexpected or
// mis-sized frames, and layouts whose pieces overlap or leave the 320 x 480 screen.
void checkCatalog(const Catalog& catalog, const std::vector<ReferencedFrame>& refs, std::vector<std::string>* problems);

// Problems of the written sheets and char maps: each .plist read back against the catalogue and
// its texture, frames inside the texture and apart from each other, no frame's opaque ink on its
// edge (but those reachesEdge names), no glyph's ink in its cell's outermost pixels.
void checkWritten(const std::string& outDir, const Catalog& catalog, std::vector<std::string>* problems);

// Problems of the whole package once every generator ran: the pictures the data files name exist
// in a sheet their screen has loaded, and the package stays small.
void checkPackage(const std::string& outDir, std::vector<std::string>* problems);

}  // namespace artgen

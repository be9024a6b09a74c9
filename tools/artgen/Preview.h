// Mock-ups of the main screens, composed from the catalogue's frames at their layout positions,
// written beside the sheet overviews so the look and the layout can be judged as a whole.
#pragma once

#include "Catalog.h"

#include <string>

namespace artgen {

bool writePreviews(const Catalog& catalog, const std::string& reviewDir, std::string* error);

}  // namespace artgen

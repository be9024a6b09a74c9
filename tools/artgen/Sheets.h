// Packs a sheet's frames into one texture, paints it at 2 pixels per point and writes .png + .plist.
#pragma once

#include "Catalog.h"
#include "Scene/Layout/Geometry.h"

#include <string>
#include <vector>

namespace artgen {

inline constexpr double kPixelsPerPoint = Layout::kPixelsPerPoint;
inline constexpr int kMaxTexture = 4096;

struct PlacedFrame {
    const FrameSpec* frame = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // pixels
};

struct Packing {
    int width = 0, height = 0;  // pixels
    std::vector<PlacedFrame> frames;
};

// Pixel size of a frame; false when the point size is not a whole number of pixels or is empty.
bool pixelSize(double points, int* pixels);

// Places every frame without overlap inside a texture no larger than kMaxTexture on a side.
bool packSheet(const SheetSpec& sheet, Packing* out, std::string* error);

// Paints the packed sheet, writes <outDir>/<name>.png and .plist, and, when reviewDir is not empty,
// an overview picture <reviewDir>/<name>.png with every frame and its name.
bool writeSheet(const SheetSpec& sheet, const Packing& packing, const std::string& outDir,
                const std::string& reviewDir, std::string* error);

// Writes a char map as a standalone picture, and its overview when reviewDir is not empty.
bool writeCharMap(const CharMapSpec& map, const std::string& outDir, const std::string& reviewDir,
                  std::string* error);

}  // namespace artgen

// The pictures of the package: every sheet with its frames (name, size in points, painter) and the char maps.
#pragma once

#include "Generators.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace artgen {

// Paints one picture of w x h points; the origin is its top-left corner, y grows downwards.
using Painter = std::function<void(cairo_t* cr, double w, double h)>;

struct FrameSpec {
    std::string name;
    double w = 0, h = 0;  // points
    Painter paint;
};

struct SheetSpec {
    std::string name;
    std::vector<FrameSpec> frames;
};

// A char-map number picture: one row of cells, one per character from `chars`.
struct CharMapSpec {
    std::string file;
    double cellW = 0, cellH = 0;  // points
    std::string chars;
    std::function<void(cairo_t* cr, char c, double w, double h)> paint;
};

class Catalog {
public:
    // Adds a frame; a name added twice is an error reported by ok()/error().
    void add(const std::string& sheet, const std::string& name, double w, double h, Painter paint);
    // Adds a frame whose drawing is kept inside it, scaled about its centre as little as needed:
    // for pictures designed edge to edge whose outline, tips or tails would otherwise be cut.
    void addInside(const std::string& sheet, const std::string& name, double w, double h, Painter paint);
    bool has(const std::string& name) const { return where_.count(name) != 0; }
    const FrameSpec* find(const std::string& name, std::string* sheet) const;
    void addCharMap(CharMapSpec charMap) { charMaps_.push_back(std::move(charMap)); }

    const std::vector<SheetSpec>& sheets() const { return sheets_; }
    const std::vector<CharMapSpec>& charMaps() const { return charMaps_; }
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    void fail(const std::string& message) { errors_.push_back(message); }

private:
    std::vector<SheetSpec> sheets_;
    std::map<std::string, size_t> sheetIndex_;
    std::map<std::string, std::pair<size_t, size_t>> where_;  // frame -> (sheet, frame)
    std::vector<CharMapSpec> charMaps_;
    std::vector<std::string> errors_;
};

// Frames meant to tile or to fill the screen (or to meet the screen's edge or a neighbour edge to
// edge): the only frames whose ink may reach their edges.
bool reachesEdge(const std::string& frame);

// Every sheet and char map of the game, including the pictures that the data files name.
Catalog buildCatalog(const std::vector<ReferencedFrame>& referenced);

}  // namespace artgen

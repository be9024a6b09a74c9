// The desktop icons: a loach leaping in the machine's pond, on a wooden tile. Drawn once per size,
// not scaled from one picture, so the small ones stay sharp.
#include "art/Icons.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "art/Art.h"

namespace artgen {

namespace {

// The emblem in a 512 × 512 box.
void paintEmblem(cairo_t* cr) {
    const double m = 24, side = 512 - 2 * m, corner = 96;
    roundRect(cr, m, m, side, side, corner);
    setLinear(cr, 0, m, 0, m + side, {{0, pal::woodLight}, {1, pal::woodDark}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::outline, 12);
    cairo_new_path(cr);

    const double inset = 44;
    roundRect(cr, m + inset, m + inset, side - 2 * inset, side - 2 * inset, corner - inset / 2);
    setRadial(cr, 210, 180, 256, 256, 240,
              {{0, rgb(150, 225, 245)}, {0.6, rgb(60, 160, 210)}, {1, rgb(22, 86, 150)}});
    cairo_fill_preserve(cr);
    softStroke(cr, pal::outline, 8);
    cairo_new_path(cr);

    // Bubbles rising past it.
    const double bubbles[][3] = {{140, 380, 22}, {118, 300, 14}, {392, 150, 18}, {370, 96, 11}, {160, 226, 9}};
    for (const auto& b : bubbles) {
        ellipse(cr, b[0], b[1], b[2], b[2]);
        setColor(cr, withAlpha(pal::white, 0.35));
        cairo_fill_preserve(cr);
        softStroke(cr, withAlpha(pal::white, 0.85), 4);
        cairo_new_path(cr);
    }

    // The loach, across the tile on a slant; its idle frame is drawn upright in 44 × 96.
    cairo_save(cr);
    cairo_translate(cr, 266, 256);
    cairo_rotate(cr, 0.72);
    const double s = 3.6;
    cairo_scale(cr, s, s);
    cairo_translate(cr, -22, -48);
    paintLoach(cr, 44, 96, 1, Pose::Idle, 1);
    cairo_restore(cr);

    // A gold coin in the corner: the machine takes coins.
    iconCoin(cr, 392, 392, 50);
}

}  // namespace

const std::vector<int>& iconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

bool writeIcons(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "artgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    for (int size : iconSizes()) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, size / 512.0, size / 512.0);
        paintEmblem(cr);
        cairo_destroy(cr);
        const std::string path = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
        const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
            return false;
        }
    }
    return true;
}

}  // namespace artgen

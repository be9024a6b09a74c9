// Reads a shot the game wrote and tells how many colours it has, for checks that a screen was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace test {

// The pixels of a shot; fails the test when it is missing or not an image of the window's size.
inline eng::Image shotImage(const std::string& path, int width, int height) {
    const std::string file = readFile(path);
    eng::Image image;
    std::string error;
    EXPECT_TRUE(eng::decodeImage(std::vector<unsigned char>(file.begin(), file.end()), image, error)) << path << ": " << error;
    EXPECT_EQ(image.width, width) << path;
    EXPECT_EQ(image.height, height) << path;
    return image;
}

// The distinct RGB colours of the image: a screen that drew nothing but a fill has one or two.
inline size_t colourCount(const eng::Image& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.pixel(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    return colours.size();
}

}  // namespace test

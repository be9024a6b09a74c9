// Headless shots as files: the frame's exact pixels in an 8-bit RGBA PNG, deflated at the fast level, and clear failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

namespace eng {
namespace {

using test::TempDir;

// A texture where every channel varies, alpha included, so the shot has no flat runs to hide in.
Texture2D* gradientTexture() {
    Image img = test::blankImage(40, 30);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) test::setPixel(img, x, y, Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(x * y), uint8_t(60 + x * 4)));
    return Texture2D::createWithImage(std::move(img));
}

// One frame of 64 × 48 pixels: a clear colour and the gradient drawn half over it.
void drawFrame(HeadlessRenderer& r, Texture2D* texture, const Color4B& clear, float shift) {
    r.beginFrame(clear);
    Quad q;
    q.bl = Vertex{shift, 4, Color4B(255, 255, 255, 255), 0, 1};
    q.br = Vertex{shift + 40, 4, Color4B(255, 255, 255, 255), 1, 1};
    q.tl = Vertex{shift, 34, Color4B(255, 255, 255, 255), 0, 0};
    q.tr = Vertex{shift + 40, 34, Color4B(255, 255, 255, 255), 1, 0};
    r.drawQuad(q, texture);
    r.endFrame();
}

struct PngFacts {
    bool signature = false;
    int bitDepth = 0, colourType = -1, interlace = -1;
    int deflateLevel = -1;  // the FLEVEL field of the first IDAT's zlib header: 0 fastest .. 3 best
};

uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

PngFacts readFacts(const std::string& file) {
    PngFacts f;
    f.signature = file.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    for (size_t at = 8; f.signature && at + 12 <= file.size();) {
        const uint32_t length = be32(file, at);
        const std::string type = file.substr(at + 4, 4);
        if (type == "IHDR" && length >= 13) {
            f.bitDepth = uint8_t(file[at + 16]);
            f.colourType = uint8_t(file[at + 17]);
            f.interlace = uint8_t(file[at + 20]);
        }
        if (type == "IDAT" && length >= 2) {
            f.deflateLevel = uint8_t(file[at + 9]) >> 6;
            break;
        }
        at += 12 + size_t(length);
    }
    return f;
}

class HeadlessShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = HeadlessRenderer::create(64, 48);
        ASSERT_TRUE(renderer);
        renderer->setDesignSize(Size(64, 48));
        texture = gradientTexture();
        texture->retain();
    }
    void TearDown() override {
        renderer.reset();
        texture->release();
        AutoreleasePool::instance().drain();
    }
    std::unique_ptr<HeadlessRenderer> renderer;
    Texture2D* texture = nullptr;
};

TEST_F(HeadlessShotTest, AShotHoldsTheFramesExactPixelsDeflatedAtTheFastLevel) {
    TempDir dir;
    const std::string path = dir.file("shot.png");
    std::string error;
    for (float shift : {3.f, 17.f}) {  // the second shot replaces the first
        drawFrame(*renderer, texture, Color4B(30, 90, 120, 255), shift);
        ASSERT_TRUE(renderer->saveFrame(path, error)) << error;
        const std::string file = test::readFile(path);
        Image decoded;
        ASSERT_TRUE(decodeImage(std::vector<unsigned char>(file.begin(), file.end()), decoded, error)) << error;
        const Image frame = renderer->captureFrame();
        ASSERT_EQ(decoded.width, 64);
        ASSERT_EQ(decoded.height, 48);
        EXPECT_TRUE(decoded.rgba == frame.rgba) << "shift " << shift;
        const PngFacts facts = readFacts(file);
        EXPECT_TRUE(facts.signature);
        EXPECT_EQ(facts.bitDepth, 8);
        EXPECT_EQ(facts.colourType, 6);  // RGBA
        EXPECT_EQ(facts.interlace, 0);
        // Shots are taken by the dozen in every scripted run: speed beats the last few percent of size.
        EXPECT_EQ(facts.deflateLevel, 0);
    }
}

TEST_F(HeadlessShotTest, AShotThatCannotBeWrittenFailsSayingWhereAndLeavesNoFile) {
    drawFrame(*renderer, texture, Color4B(0, 0, 0, 255), 0);
    TempDir dir;
    const std::string cases[] = {dir.file("missing/shot.png"), dir.path()};
    for (const std::string& path : cases) {
        std::string error;
        EXPECT_FALSE(renderer->saveFrame(path, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

}  // namespace
}  // namespace eng

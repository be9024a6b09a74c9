// The sprite field as a user of SFML writes it: one texture, vsync off, no frame limit, and either one
// sf::Sprite per copy (the plain way) or, with --vertex-array, the whole field as one quad array drawn
// in one call a frame (the way SFML's own tutorials give for many sprites).
// The SFML comparison for `mirefin --demo-sprites N --window 800x600`; same flags and lines as sdl_sprites.
#include <SFML/Graphics.hpp>

#include <chrono>
#include <cstdio>
#include <vector>

#include "benchmarks/sprite_args.h"
#include "engine/examples/SpriteField.h"

int main(int argc, char** argv) {
    bench::FrameReport report;
    bench::SpriteArgs args;
    if (!bench::parseSpriteArgs(argc, argv, args, bench::OwnSwitch::VertexArray)) return 2;
    sf::RenderWindow window(sf::VideoMode(unsigned(args.width), unsigned(args.height)),
                            args.vertexArray ? "SFML vertex array" : "SFML sprites",
                            sf::Style::Titlebar | sf::Style::Close);
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    const std::vector<uint8_t> rgba = eng::demo::spritePixels();
    sf::Image image;
    image.create(eng::demo::kSpriteSize, eng::demo::kSpriteSize, rgba.data());
    sf::Texture texture;
    if (!texture.loadFromImage(image)) return 1;
    // SFML's default, nearest sampling: the engine too draws a sprite shown 1:1 on whole pixels from
    // its nearest texels.
    const size_t count = size_t(args.sprites);
    std::vector<sf::Sprite> sprites(args.vertexArray ? 0 : count, sf::Sprite(texture));

    // Four corners a sprite, clockwise from the top-left; the texture coordinates (pixels) never change.
    const float size = float(eng::demo::kSpriteSize), half = size / 2.f;
    const sf::Vector2f corners[4] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    sf::VertexArray quads(sf::Quads, args.vertexArray ? count * 4 : 0);
    for (size_t i = 0; i < quads.getVertexCount(); ++i) quads[i].texCoords = corners[i % 4];

    while (window.isOpen() && (args.frames == 0 || report.frames() < args.frames)) {
        const long frame = report.frames();
        for (sf::Event e; window.pollEvent(e);)
            if (e.type == sf::Event::Closed || (e.type == sf::Event::KeyPressed && e.key.code == sf::Keyboard::Escape))
                window.close();
        window.clear(sf::Color::Black);
        if (args.vertexArray) {
            for (size_t i = 0; i < count; ++i) {
                float x = 0, y = 0;
                eng::demo::spritePosition(int(i), frame, float(args.width), float(args.height), x, y);
                const sf::Vector2f topLeft(x - half, y - half);
                for (size_t k = 0; k < 4; ++k) quads[i * 4 + k].position = topLeft + corners[k];
            }
            window.draw(quads, &texture);
        } else {
            for (size_t i = 0; i < count; ++i) {
                float x = 0, y = 0;
                eng::demo::spritePosition(int(i), frame, float(args.width), float(args.height), x, y);
                sprites[i].setPosition(x - half, y - half);
                window.draw(sprites[i]);
            }
        }
        window.display();
        report.presented();
    }
    report.finish(args.sprites);
    return 0;
}

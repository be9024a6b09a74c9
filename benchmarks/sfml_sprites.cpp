// The sprite field as a user of SFML writes it: one texture, one sf::Sprite per copy, vsync off, no frame limit.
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
    if (!bench::parseSpriteArgs(argc, argv, args, false)) return 2;
    sf::RenderWindow window(sf::VideoMode(unsigned(args.width), unsigned(args.height)), "SFML sprites",
                            sf::Style::Titlebar | sf::Style::Close);
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    const std::vector<uint8_t> rgba = eng::demo::spritePixels();
    sf::Image image;
    image.create(eng::demo::kSpriteSize, eng::demo::kSpriteSize, rgba.data());
    sf::Texture texture;
    if (!texture.loadFromImage(image)) return 1;
    std::vector<sf::Sprite> sprites(size_t(args.sprites), sf::Sprite(texture));

    const float half = eng::demo::kSpriteSize / 2.f;
    while (window.isOpen() && (args.frames == 0 || report.frames() < args.frames)) {
        const long frame = report.frames();
        for (sf::Event e; window.pollEvent(e);)
            if (e.type == sf::Event::Closed || (e.type == sf::Event::KeyPressed && e.key.code == sf::Keyboard::Escape))
                window.close();
        window.clear(sf::Color::Black);
        for (size_t i = 0; i < sprites.size(); ++i) {
            float x = 0, y = 0;
            eng::demo::spritePosition(int(i), frame, float(args.width), float(args.height), x, y);
            sprites[i].setPosition(x - half, y - half);
            window.draw(sprites[i]);
        }
        window.display();
        report.presented();
    }
    report.finish(args.sprites);
    return 0;
}

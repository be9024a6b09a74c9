// The sprite field as a user of SFML writes it: one texture, one sf::Sprite per copy, vsync off, no frame limit.
// The SFML comparison for `mirefin --demo-sprites N --window 800x600`; same flags and lines as sdl_sprites.
#include <SFML/Graphics.hpp>

#include <chrono>
#include <cstdio>
#include <vector>

#include "benchmarks/sprite_args.h"
#include "engine/examples/SpriteField.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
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
    long frame = 0;
    std::chrono::steady_clock::time_point first, last;
    while (window.isOpen() && (args.frames == 0 || frame < args.frames)) {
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
        last = std::chrono::steady_clock::now();
        if (frame++ == 0) {
            first = last;
            std::printf("first frame shown %.1f ms after main() began\n",
                        std::chrono::duration<double, std::milli>(first - started).count());
            std::fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(last - first).count();
    std::printf("sprite field: %ld sprites, %ld frames, %.1f frames per second\n", args.sprites, frame,
                frame > 1 && seconds > 0 ? double(frame - 1) / seconds : 0.0);
    return 0;
}

// The command line the sprite-field comparison programs share with the game binary's --demo-sprites run.
#pragma once
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

struct SpriteArgs {
    long sprites = 1000;
    long frames = 0;  // 0: until the window closes
    int width = 800, height = 600;
    bool headless = false;  // a software renderer into memory instead of a window (SDL only)
};

inline bool readNumber(const char* text, long min, long max, long& out) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end && out >= min && out <= max;
}

// --sprites N (0 to 100000), --frames N, --window WxH, --headless. False with a usage line on stderr.
inline bool parseSpriteArgs(int argc, char** argv, SpriteArgs& a, bool headlessAllowed) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const bool takesValue = flag == "--sprites" || flag == "--frames" || flag == "--window";
        const std::string v = takesValue && i + 1 < argc ? argv[++i] : "";
        const size_t x = v.find('x');
        long w = 0, h = 0;
        bool ok = false;
        if (flag == "--sprites") {
            ok = readNumber(v.c_str(), 0, 100000, a.sprites);
        } else if (flag == "--frames") {
            ok = readNumber(v.c_str(), 1, 1000000000, a.frames);
        } else if (flag == "--window") {
            ok = x != std::string::npos && readNumber(v.substr(0, x).c_str(), 16, 8192, w) &&
                 readNumber(v.substr(x + 1).c_str(), 16, 8192, h);
            a.width = int(w), a.height = int(h);
        } else if (flag == "--headless") {
            ok = a.headless = headlessAllowed;
        }
        if (!ok) {
            std::fprintf(stderr, "usage: %s [--sprites N] [--frames N] [--window WxH]%s\n", argv[0],
                         headlessAllowed ? " [--headless]" : "");
            return false;
        }
    }
    return true;
}

}  // namespace bench

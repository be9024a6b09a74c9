// The command line the sprite-field comparison programs share with the game binary's --demo-sprites run.
#pragma once
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

struct SpriteArgs {
    long sprites = 1000;
    long frames = 0;  // 0: until the window closes
    int width = 800, height = 600;
    bool headless = false;     // a software renderer into memory instead of a window (SDL only)
    bool vertexArray = false;  // the whole field as one vertex array a frame (SFML only)
};

// The one switch a program takes beyond the shared flags.
enum class OwnSwitch { Headless, VertexArray };

inline bool readNumber(const char* text, long min, long max, long& out) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end && out >= min && out <= max;
}

// --sprites N (0 to 100000), --frames N, --window WxH and the program's own switch. False with a usage
// line on stderr.
inline bool parseSpriteArgs(int argc, char** argv, SpriteArgs& a, OwnSwitch own) {
    const char* ownFlag = own == OwnSwitch::Headless ? "--headless" : "--vertex-array";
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
        } else if (flag == ownFlag) {
            ok = true;
            (own == OwnSwitch::Headless ? a.headless : a.vertexArray) = true;
        }
        if (!ok) {
            std::fprintf(stderr, "usage: %s [--sprites N] [--frames N] [--window WxH] [%s]\n", argv[0], ownFlag);
            return false;
        }
    }
    return true;
}

// The two lines every comparison program prints: when the first frame was presented, counted from the
// start of main(), and the frames per second from then to the last one.
class FrameReport {
public:
    FrameReport() : m_started(std::chrono::steady_clock::now()) {}
    // Call after each present.
    void presented() {
        m_last = std::chrono::steady_clock::now();
        if (m_frames++ == 0) {
            m_first = m_last;
            std::printf("first frame shown %.1f ms after main() began\n",
                        std::chrono::duration<double, std::milli>(m_first - m_started).count());
            std::fflush(stdout);
        }
    }
    long frames() const { return m_frames; }
    void finish(long sprites) const {
        const double seconds = std::chrono::duration<double>(m_last - m_first).count();
        std::printf("sprite field: %ld sprites, %ld frames, %.1f frames per second\n", sprites, m_frames,
                    m_frames > 1 && seconds > 0 ? double(m_frames - 1) / seconds : 0.0);
    }

private:
    std::chrono::steady_clock::time_point m_started, m_first, m_last;
    long m_frames = 0;
};

}  // namespace bench

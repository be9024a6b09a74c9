// Writes every sound effect (WAV) and music track (MP3) of the package.
#include <cstdio>
#include <future>
#include <string>

#include "tools/artgen/Files.h"
#include "tools/artgen/Generators.h"
#include "tools/artgen/audio/Effects.h"
#include "tools/artgen/audio/Encoders.h"
#include "tools/artgen/audio/Music.h"

namespace artgen {
namespace {

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!writeFile(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool audible(const audio::Canvas& c, const std::string& file) {
    for (float s : c.samples())
        if (s > 0.05f || s < -0.05f) return true;
    std::fprintf(stderr, "artgen: %s came out silent\n", file.c_str());
    return false;
}

}  // namespace

bool generateAudio(const std::string& outDir) {
    for (const audio::Effect& e : audio::effects()) {
        const audio::Canvas c = e.render();
        if (!audible(c, e.file)) return false;
        if (c.seconds() > 2.0) {
            std::fprintf(stderr, "artgen: effect %s lasts %.2f s, longer than an effect should\n", e.file.c_str(), c.seconds());
            return false;
        }
        if (!writeBytes(outDir + "/" + e.file, audio::encodeWav(c))) return false;
    }
    // The tracks take most of the time: compose them side by side.
    std::vector<std::future<audio::Canvas>> rendered;
    for (const audio::Track& t : audio::tracks()) rendered.push_back(std::async(std::launch::async, t.render));
    for (size_t i = 0; i < audio::tracks().size(); ++i) {
        const audio::Track& t = audio::tracks()[i];
        const audio::Canvas c = rendered[i].get();
        if (!audible(c, t.file)) return false;
        const bool lengthOk = t.loops ? (c.seconds() >= 20 && c.seconds() <= 40) : (c.seconds() <= 5);
        if (!lengthOk) {
            std::fprintf(stderr, "artgen: %s lasts %.2f s, outside its range\n", t.file.c_str(), c.seconds());
            return false;
        }
        std::string error;
        const std::vector<uint8_t> mp3 = audio::encodeMp3(c, audio::kMusicKbps, error);
        if (mp3.empty()) {
            std::fprintf(stderr, "artgen: %s: %s\n", t.file.c_str(), error.c_str());
            return false;
        }
        if (!writeBytes(outDir + "/" + t.file, mp3)) return false;
    }
    return true;
}

}  // namespace artgen

// Writes every sound effect (WAV) and music track (MP3) of the package.
#include <cstdio>
#include <future>
#include <string>

#include "tools/artgen/Files.h"
#include "tools/artgen/Generators.h"
#include "tools/artgen/audio/Effects.h"
#include "tools/artgen/audio/Encoders.h"
#include "tools/artgen/audio/Levels.h"
#include "tools/artgen/audio/Loudness.h"
#include "tools/artgen/audio/Music.h"
#include "tools/artgen/audio/SoundCheck.h"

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

struct Rendered {
    std::string file;
    bool track;
    audio::Canvas sound;
};

// Every effect, then every track; the tracks take most of the time, so they are composed side by side.
std::vector<Rendered> renderAll() {
    std::vector<Rendered> out;
    for (const audio::Effect& e : audio::effects()) out.push_back({e.file, false, e.render()});
    std::vector<std::future<audio::Canvas>> rendered;
    for (const audio::Track& t : audio::tracks()) rendered.push_back(std::async(std::launch::async, t.render));
    for (size_t i = 0; i < audio::tracks().size(); ++i) out.push_back({audio::tracks()[i].file, true, rendered[i].get()});
    return out;
}

}  // namespace

bool generateAudio(const std::string& outDir) {
    const std::vector<Rendered> all = renderAll();
    std::vector<std::string> problems;
    for (const Rendered& r : all) audio::checkSound(r.file, r.sound, r.track ? audio::kMusicLufs : audio::kEffectLufs, &problems);
    for (const std::string& p : problems) std::fprintf(stderr, "artgen: %s\n", p.c_str());
    if (!problems.empty()) return false;
    for (const Rendered& r : all) {
        const audio::Canvas& c = r.sound;
        if (!audible(c, r.file)) return false;
        if (!r.track) {
            if (c.seconds() > 2.0) {
                std::fprintf(stderr, "artgen: effect %s lasts %.2f s, longer than an effect should\n", r.file.c_str(), c.seconds());
                return false;
            }
            if (!writeBytes(outDir + "/" + r.file, audio::encodeWav(c))) return false;
            continue;
        }
        const bool lengthOk = c.loops() ? (c.seconds() >= 20 && c.seconds() <= 40) : (c.seconds() <= 5);
        if (!lengthOk) {
            std::fprintf(stderr, "artgen: %s lasts %.2f s, outside its range\n", r.file.c_str(), c.seconds());
            return false;
        }
        std::string error;
        const std::vector<uint8_t> mp3 = audio::encodeMp3(c, audio::kMusicKbps, error);
        if (mp3.empty()) {
            std::fprintf(stderr, "artgen: %s: %s\n", r.file.c_str(), error.c_str());
            return false;
        }
        if (!writeBytes(outDir + "/" + r.file, mp3)) return false;
    }
    return true;
}

bool printLoudness() {
    std::printf("| sound | kind | integrated (LUFS) | true peak (dBTP) | loop end → start (LUFS) | seam jump (dB) | seam step |\n");
    std::printf("| --- | --- | ---: | ---: | ---: | ---: | ---: |\n");
    for (const Rendered& r : renderAll()) {
        const audio::Level l = audio::measureLevel(r.sound);
        std::printf("| %s | %s | %.1f | %.1f |", r.file.c_str(), r.track ? (r.sound.loops() ? "music loop" : "music sting") : (r.sound.loops() ? "effect loop" : "effect"),
                    l.integrated, l.truePeak);
        if (r.sound.loops()) {
            const audio::Seam s = audio::measureSeam(r.sound);
            std::printf(" %.1f → %.1f | %+.1f | %.1f |\n", s.endLufs, s.startLufs, s.jumpDb(), s.stepRatio);
        } else {
            std::printf(" – | – | – |\n");
        }
    }
    return true;
}

}  // namespace artgen

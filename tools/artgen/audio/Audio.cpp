// Writes every sound effect (WAV) and music track (MP3) of the package.
#include <cmath>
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

// A track's MP3, encoded so that the decoded file meets the music's loudness: the encoder's
// low-pass takes off a little of the treble the meter weighs, so the track goes in that much
// louder. decoded receives what the game will hear.
std::vector<uint8_t> encodeTrack(audio::Canvas track, audio::Canvas* decoded, std::string& error) {
    std::vector<uint8_t> mp3;
    for (int round = 0; round < 3; ++round) {
        mp3 = audio::encodeMp3(track, audio::kMusicKbps, error);
        if (mp3.empty()) return {};
        std::vector<float> pcm = audio::decodeMp3(mp3, error);
        if (pcm.empty()) return {};
        *decoded = audio::Canvas(track.rate(), 0, false);
        decoded->samples() = std::move(pcm);
        const double off = audio::kMusicLufs - audio::measureLevel(*decoded).integrated;
        if (std::fabs(off) < 0.05) break;
        track.scale(std::pow(10.0, off / 20));
    }
    return mp3;
}

}  // namespace

bool generateAudio(const std::string& outDir) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::vector<std::string> problems;
    for (const Rendered& r : renderAll()) {
        const audio::Canvas& c = r.sound;
        if (!audible(c, r.file)) return false;
        if (!r.track) {
            if (c.seconds() > 2.0) {
                std::fprintf(stderr, "artgen: effect %s lasts %.2f s, longer than an effect should\n", r.file.c_str(), c.seconds());
                return false;
            }
            audio::checkSound(r.file, c, audio::kEffectLufs, &problems);
            files.push_back({r.file, audio::encodeWav(c)});
            continue;
        }
        const bool lengthOk = c.loops() ? (c.seconds() >= 20 && c.seconds() <= 40) : (c.seconds() <= 5);
        if (!lengthOk) {
            std::fprintf(stderr, "artgen: %s lasts %.2f s, outside its range\n", r.file.c_str(), c.seconds());
            return false;
        }
        std::string error;
        audio::Canvas decoded(c.rate(), 0, false);
        std::vector<uint8_t> mp3 = encodeTrack(c, &decoded, error);
        if (mp3.empty()) {
            std::fprintf(stderr, "artgen: %s: %s\n", r.file.c_str(), error.c_str());
            return false;
        }
        audio::checkLevel(r.file, decoded, audio::kMusicLufs, &problems);
        if (c.loops()) audio::checkSeam(r.file, c, &problems);
        files.push_back({r.file, std::move(mp3)});
    }
    for (const std::string& p : problems) std::fprintf(stderr, "artgen: %s\n", p.c_str());
    if (!problems.empty()) return false;
    for (const auto& [file, bytes] : files)
        if (!writeBytes(outDir + "/" + file, bytes)) return false;
    return true;
}

bool printLoudness() {
    std::printf("| sound | kind | integrated (LUFS) | true peak (dBTP) | loop end → start (LUFS) | seam jump (dB) | seam step |\n");
    std::printf("| --- | --- | ---: | ---: | ---: | ---: | ---: |\n");
    for (const Rendered& r : renderAll()) {
        // Tracks as the game hears them: the MP3 decoded.
        audio::Canvas heard = r.sound;
        if (r.track) {
            std::string error;
            if (encodeTrack(r.sound, &heard, error).empty()) {
                std::fprintf(stderr, "artgen: %s: %s\n", r.file.c_str(), error.c_str());
                return false;
            }
        }
        const audio::Level l = audio::measureLevel(heard);
        const char* kind = r.track ? (r.sound.loops() ? "music loop" : "music sting") : (r.sound.loops() ? "effect loop" : "effect");
        std::printf("| %s | %s | %.1f | %.1f |", r.file.c_str(), kind, l.integrated, l.truePeak);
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

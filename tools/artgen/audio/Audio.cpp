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
    bool track = false;
    audio::Canvas sound{0, 0, false};  // as rendered
    audio::Canvas heard{0, 0, false};  // as the game plays the file: an MP3 decoded
    std::vector<uint8_t> bytes;         // the file; empty, with a reason in error, on failure
    std::string error;
};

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


// Every effect, then every track; the tracks take most of the time, so they are composed and
// encoded side by side.
std::vector<Rendered> renderAll() {
    std::vector<Rendered> out;
    for (const audio::Effect& e : audio::effects()) {
        Rendered r;
        r.file = e.file;
        r.sound = e.render();
        r.heard = r.sound;
        r.bytes = audio::encodeWav(r.sound);
        out.push_back(std::move(r));
    }
    std::vector<std::future<Rendered>> tracks;
    for (const audio::Track& t : audio::tracks())
        tracks.push_back(std::async(std::launch::async, [&t] {
            Rendered r;
            r.file = t.file;
            r.track = true;
            r.sound = t.render();
            r.bytes = encodeTrack(r.sound, &r.heard, r.error);
            return r;
        }));
    for (auto& t : tracks) out.push_back(t.get());
    return out;
}

}  // namespace

bool generateAudio(const std::string& outDir) {
    const std::vector<Rendered> all = renderAll();
    std::vector<std::string> problems;
    for (const Rendered& r : all) {
        const audio::Canvas& c = r.sound;
        if (r.bytes.empty()) {
            std::fprintf(stderr, "artgen: %s: %s\n", r.file.c_str(), r.error.c_str());
            return false;
        }
        if (!audible(c, r.file)) return false;
        const bool lengthOk = !r.track ? c.seconds() <= 2.0 : c.loops() ? (c.seconds() >= 20 && c.seconds() <= 40) : (c.seconds() <= 5);
        if (!lengthOk) {
            std::fprintf(stderr, "artgen: %s lasts %.2f s, outside its range\n", r.file.c_str(), c.seconds());
            return false;
        }
        audio::checkLevel(r.file, r.heard, r.track ? audio::kMusicLufs : audio::kEffectLufs, &problems);
        if (c.loops()) audio::checkSeam(r.file, c, &problems);
    }
    for (const std::string& p : problems) std::fprintf(stderr, "artgen: %s\n", p.c_str());
    if (!problems.empty()) return false;
    for (const Rendered& r : all)
        if (!writeBytes(outDir + "/" + r.file, r.bytes)) return false;
    return true;
}

bool printLoudness() {
    std::printf("| sound | kind | integrated (LUFS) | true peak (dBTP) | loop end → start (LUFS) | seam jump (dB) | seam step |\n");
    std::printf("| --- | --- | ---: | ---: | ---: | ---: | ---: |\n");
    for (const Rendered& r : renderAll()) {
        if (r.bytes.empty()) {
            std::fprintf(stderr, "artgen: %s: %s\n", r.file.c_str(), r.error.c_str());
            return false;
        }
        const audio::Level l = audio::measureLevel(r.heard);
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

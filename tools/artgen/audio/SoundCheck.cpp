// The build's check of the rendered sounds: each at its loudness target under the peak ceiling,
// and each loop without a jump in level or waveform where it restarts.
#include "tools/artgen/audio/SoundCheck.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "tools/artgen/audio/Effects.h"
#include "tools/artgen/audio/Levels.h"
#include "tools/artgen/audio/Loudness.h"

namespace artgen::audio {

// Measures a rendered sound and appends one readable line per broken limit to the caller's list,
// so a list that stays empty means the sound passed. The level check applies to one-shots and
// loops alike; the seam check joins in only when the canvas is marked as looping. The self-test
// drives the same checks over good and deliberately spoiled sounds and looks for fixed phrases in
// the messages. Rewording a message here therefore means updating the phrase its test case
// expects.
void checkLevel(const std::string& file, const Canvas& sound, double targetLufs, std::vector<std::string>* problems) {
    char msg[300];
    const Level l = measureLevel(sound);
    if (std::fabs(l.integrated - targetLufs) > kLufsTolerance) {
        std::snprintf(msg, sizeof msg, "%s measures %.1f LUFS, off the %.1f LUFS of its kind by more than %.1f LU",
                      file.c_str(), l.integrated, targetLufs, kLufsTolerance);
        problems->push_back(msg);
    }
    // The extra 0.05 dB lets a sound limited to exactly the ceiling pass despite small measuring
    // differences.
    if (l.truePeak > kPeakCeilingDbtp + 0.05) {
        std::snprintf(msg, sizeof msg, "%s peaks at %.1f dBTP, above the %.1f dBTP ceiling", file.c_str(), l.truePeak,
                      kPeakCeilingDbtp);
        problems->push_back(msg);
    }
}

void checkSeam(const std::string& file, const Canvas& loop, std::vector<std::string>* problems) {
    char msg[300];
    const Seam s = measureSeam(loop);
    // A rise and a drop count alike, and a jump exactly at the tolerance still passes. The message
    // keeps the sign, so the direction can be read from it.
    if (std::fabs(s.jumpDb()) > kSeamToleranceDb) {
        std::snprintf(msg, sizeof msg, "%s jumps %+.1f dB where it loops (last 400 ms %.1f LUFS, first %.1f LUFS)",
                      file.c_str(), s.jumpDb(), s.endLufs, s.startLufs);
        problems->push_back(msg);
    }
    if (s.stepRatio > kSeamStepLimit) {
        std::snprintf(msg, sizeof msg, "%s clicks where it loops: the waveform steps %.0f times its neighbourhood's roughness",
                      file.c_str(), s.stepRatio);
        problems->push_back(msg);
    }
}

void checkSound(const std::string& file, const Canvas& sound, double targetLufs, std::vector<std::string>* problems) {
    checkLevel(file, sound, targetLufs, problems);
    if (sound.loops()) checkSeam(file, sound, problems);
}

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A steady tone of the given level, a whole number of cycles long so that it loops smoothly.
Canvas tone(double seconds, bool loop, double lufs) {
    Canvas c(kEffectRate, seconds, loop);
    // Rounding to whole cycles over the buffer makes the sample after the last equal the first.
    // Two seconds give 880 cycles; 0.503 s would give 221 instead of 221.32, shifting the pitch
    // slightly rather than breaking the seam.
    const double cycles = std::round(440.0 * seconds);
    for (size_t i = 0; i < c.size(); ++i)
        c.samples()[i] = static_cast<float>(0.5 * std::sin(kTwoPi * cycles * static_cast<double>(i) / static_cast<double>(c.size())));
    normalize(c, lufs, kPeakCeilingDbtp);
    return c;
}

}  // namespace

int selfTestSounds() {
    int failures = 0;
    auto report = [](const std::vector<std::string>& found) {
        for (const std::string& p : found) std::fprintf(stderr, "    %s\n", p.c_str());
    };
    // The meter itself: a 997 Hz sine of amplitude 0.1 in one channel measures 3 dB under its
    // peak, -23 LUFS, and a lone 50 ms click counts as its energy over a 400 ms block.
    Canvas sine(kEffectRate, 3, false);
    for (size_t i = 0; i < sine.size(); ++i) sine.samples()[i] = static_cast<float>(0.1 * std::sin(kTwoPi * 997 * static_cast<double>(i) / kEffectRate));
    Canvas click(kEffectRate, 0.05, false);
    // Copying the sine's first 50 ms gives both sounds the same amplitude, so their readings
    // should differ by duration alone.
    for (size_t i = 0; i < click.size(); ++i) click.samples()[i] = sine.samples()[i];
    const double sineLufs = measureLevel(sine).integrated, clickLufs = measureLevel(click).integrated;
    // 10 * log10(0.05 / 0.4) is about -9.0, so a sine read as -23 puts the click near -32. The
    // click is compared with the measured sine, not with -23, so a constant offset in the meter
    // shows up only in the first test.
    if (std::fabs(sineLufs + 23.0) > 0.1 || std::fabs(clickLufs - (sineLufs + 10 * std::log10(0.05 / 0.4))) > 0.3) {
        std::fprintf(stderr, "self-test: the meter is off: a -23 LUFS sine measures %.2f, its 50 ms click %.2f\n", sineLufs, clickLufs);
        ++failures;
    }
    std::vector<std::string> clean;
    // The effects and the steady loop share one list, so however many of them fail, they add one
    // to the failure count while every message is printed.
    for (const Effect& e : effects()) checkSound(e.file, e.render(), kEffectLufs, &clean);
    checkSound("steady loop", tone(2, true, kMusicLufs), kMusicLufs, &clean);
    if (!clean.empty()) {
        std::fprintf(stderr, "self-test: the real effects or a clean loop already fail:\n");
        report(clean);
        ++failures;
    }
    // The fault text doubles as the file name in the messages, and expect is a piece of message
    // text to search for. The sound is rendered only when its case runs.
    struct Case {
        const char* fault;
        std::function<Canvas()> make;
        double target;
        const char* expect;
    };
    const Case cases[] = {
        {"an effect 3 dB quieter than the rest",
         [] { Canvas c = effects().front().render(); c.scale(std::pow(10.0, -3.0 / 20)); return c; }, kEffectLufs, "off the"},
        {"a track at the effects' loudness", [] { return tone(2, true, kEffectLufs); }, kMusicLufs, "off the"},
        {"a loop that ends 6 dB quieter than it starts",
         [] {
             Canvas c = tone(2, true, kMusicLufs);
             // Halving the samples lowers the second half by about 6 dB. It also lowers the
             // loudness of the whole, so a level message may appear beside the seam message.
             for (size_t i = c.size() / 2; i < c.size(); ++i) c.samples()[i] *= 0.5f;
             return c;
         },
         kMusicLufs, "where it loops (last 400 ms"},
        {"a loop cut mid-cycle", [] {
             Canvas c = tone(2, true, kMusicLufs);
             // Thirteen samples are less than a full 440 Hz cycle, so the wave stops partway and
             // no longer meets its start.
             c.samples().resize(c.size() - 13);
             return c;
         }, kMusicLufs, "clicks where it loops"},
        {"a peak above the ceiling", [] {
             // A one-shot, so the seam check stays out of this case.
             Canvas c = tone(2, false, kMusicLufs);
             c.samples()[c.size() / 2] = 0.99f;
             return c;
         }, kMusicLufs, "above the"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        checkSound(c.fault, c.make(), c.target, &found);
        bool caught = false;
        // One matching message is enough; others about the same sound do no harm.
        for (const std::string& p : found) caught = caught || p.find(c.expect) != std::string::npos;
        if (!caught) {
            std::fprintf(stderr, "self-test: not caught: %s (wanted \"%s\"); reported:\n", c.fault, c.expect);
            report(found);
            ++failures;
        }
    }
    return failures;
}

}  // namespace artgen::audio

// Loudness as a listener hears it: K-weighted, gated integrated loudness (ITU-R BS.1770, EBU R128)
// measured with libebur128, plus the level and waveform of a loop's seam.
#pragma once

#include "tools/artgen/audio/Synth.h"

namespace artgen::audio {

// Quieter than this counts as silence (the standard's absolute gate).
constexpr double kSilenceLufs = -70.0;

struct Level {
    double integrated = kSilenceLufs;  // LUFS
    double truePeak = -200;            // dBTP, four-times oversampled
};

// The buffer's integrated loudness. A sound shorter than one 400 ms gating block is measured as
// that block, the rest silence: a click is judged by its energy over the time the ear sums it.
Level measureLevel(const Canvas& sound);

// Scales the sound to the integrated loudness given (LUFS); where that would take its true peak
// above the ceiling (dBTP), its loudest peaks are limited and the loudness set again.
void normalize(Canvas& sound, double lufs, double ceilingDbtp);

// What a listener hears where a loop restarts.
struct Seam {
    double endLufs = kSilenceLufs;    // momentary loudness of the loop's last 400 ms
    double startLufs = kSilenceLufs;  // and of its first 400 ms, heard straight after the end
    double jumpDb() const { return startLufs - endLufs; }
    // Second difference across the seam over its RMS in the 50 ms around it: about 1 where the
    // waveform runs on smoothly, large for a click.
    double stepRatio = 0;
};

// Measures the seam as the loop plays: the filters run through the loop once before each window,
// so the end is heard after its own start and the start after the end.
Seam measureSeam(const Canvas& loop);

}  // namespace artgen::audio

// The package's loudness targets and how far a sound may stray from them before the build fails.
#pragma once

namespace artgen::audio {

// Integrated loudness (LUFS) of every effect, loops included, and of every music track: effects
// sit a little above the music they play over.
constexpr double kEffectLufs = -17.0;
constexpr double kMusicLufs = -19.0;
constexpr double kLufsTolerance = 0.5;
// True-peak ceiling (dBTP): room for the decoder and the mixer.
constexpr double kPeakCeilingDbtp = -1.0;
// A loop's last and first 400 ms differ by at most this much (dB) ...
constexpr double kSeamToleranceDb = 1.0;
// ... and its waveform runs on across the seam: the seam's second difference is at most this many
// times the RMS of its neighbourhood's.
constexpr double kSeamStepLimit = 8.0;

}  // namespace artgen::audio

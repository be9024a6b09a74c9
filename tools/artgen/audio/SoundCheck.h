// The build's check of the rendered sounds: each at its loudness target under the peak ceiling,
// and each loop without a jump in level or waveform where it restarts.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/audio/Synth.h"

namespace artgen::audio {

// Adds to problems what is wrong with one sound that should measure targetLufs: its loudness and
// peak, and if it loops, its seam.
void checkSound(const std::string& file, const Canvas& sound, double targetLufs, std::vector<std::string>* problems);
// The two halves of that, for a track whose level is measured on the decoded file and whose seam
// on the rendered loop (the decoder's delay and padding, trimmed by the game's, would mask it).
void checkLevel(const std::string& file, const Canvas& sound, double targetLufs, std::vector<std::string>* problems);
void checkSeam(const std::string& file, const Canvas& loop, std::vector<std::string>* problems);

// artgen --self-test's share: sounds with one planted fault each must be reported, the real
// effects must pass. Returns the number of failures (printed).
int selfTestSounds();

}  // namespace artgen::audio

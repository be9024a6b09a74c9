// Turns rendered buffers into the package's file formats: 16-bit PCM WAV and MP3 (libmp3lame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/audio/Synth.h"

namespace artgen::audio {

// A complete RIFF/WAVE file: mono, 16-bit signed PCM at the canvas rate; samples are clipped to [-1, 1].
std::vector<uint8_t> encodeWav(const Canvas& sound);

// A complete MP3 file: mono, constant bitrate (kbps), with the encoder's Info tag in the first
// frame so that gapless players trim the encoder delay and padding. Empty, with a reason in
// error, when the encoder refuses the settings.
std::vector<uint8_t> encodeMp3(const Canvas& sound, int kbps, std::string& error);

// Decodes one of those files back to samples (libmp3lame's decoder), so that the build can measure
// what the game will play. The decoder's delay and the padding stay in, as silence at the ends:
// fine for loudness and peaks, not for the seam. Empty, with a reason in error, on a decoding error.
std::vector<float> decodeMp3(const std::vector<uint8_t>& mp3, std::string& error);

}  // namespace artgen::audio

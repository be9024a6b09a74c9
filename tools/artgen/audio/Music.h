// The game's music: three seamless pentatonic loops and two short stings, composed by rule.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/audio/Synth.h"

namespace artgen::audio {

constexpr int kMusicRate = 32000;
constexpr int kMusicKbps = 48;

struct Track {
    std::string file;    // package file name, e.g. "changjingyinyue.mp3"
    Canvas (*render)();  // composes and renders the track
    bool loops;          // a loop for the music channel (20 to 40 s, exactly periodic) or a sting
};

const std::vector<Track>& tracks();

}  // namespace artgen::audio

// The game's sound effects: short synthesised one-shots and two seamless loops.
#pragma once

#include <string>
#include <vector>

#include "tools/artgen/audio/Synth.h"

namespace artgen::audio {

constexpr int kEffectRate = 22050;

struct Effect {
    std::string file;     // package file name, e.g. "Toubi.wav"
    Canvas (*render)();   // builds the sound
    bool loops;           // played looping by the game: rendered exactly periodic
};

// Every effect the game plays, in no particular order.
const std::vector<Effect>& effects();

}  // namespace artgen::audio

// The SDL_mixer audio engine (wav, ogg and mp3); this header itself stays free of SDL.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace eng {

// Opens the audio device and returns the engine, or nullptr with the reason in error when no
// device opens. The engine closes the device when destroyed.
std::unique_ptr<AudioEngine> createMixerAudioEngine(std::string* error);

}  // namespace eng

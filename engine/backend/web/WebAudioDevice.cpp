// The page's audio device: none yet, so the null engine plays (and records) everything.
#include "engine/audio/AudioEngine.h"

namespace eng {

std::unique_ptr<AudioEngine> createDeviceAudioEngine(std::string* error) {
    if (error) *error = "the page has no audio engine yet";
    return nullptr;
}

}  // namespace eng

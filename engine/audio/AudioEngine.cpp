// Chooses the audio engine: the null one headless or without a device, else the device's.
#include "engine/audio/AudioEngine.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/AppDescription.h"

namespace eng {

namespace {

AudioEngine* g_installed = nullptr;
AudioEngine* g_default = nullptr;  // kept for the life of the process; the device closes at exit

AudioEngine* createFor(const char* backend) {
    if (backend && std::strcmp(backend, "headless") == 0) return new NullAudioEngine();
    std::string error;
    if (auto engine = createDeviceAudioEngine(&error)) return engine.release();
    log("audio: no audio device (%s); playing nothing", error.c_str());
    return new NullAudioEngine();
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (g_installed) return g_installed;
    if (!g_default) g_default = createFor(AppDescription::current().environment("BACKEND"));
    return g_default;
}

void AudioEngine::selectBackend(const char* backendName) {
    delete g_default;
    g_default = createFor(backendName);
}

void AudioEngine::setInstance(AudioEngine* engine) { g_installed = engine; }

void AudioEngine::end() {
    delete g_default;
    g_default = nullptr;
}

}  // namespace eng

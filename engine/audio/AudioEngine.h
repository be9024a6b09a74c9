// The audio engine interface: one background music track and any number of sound effects.
#pragma once

#include <memory>
#include <string>

namespace eng {

// File names are package file names (or absolute paths). Volumes are 0 to 1; values outside are
// clamped, and a volume reads back exactly as it was set. Main thread only.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The engine in use. Chosen on first use by the backend name (selectBackend, else the
    // environment variable PREFIX_BACKEND, PREFIX the application description's): the null
    // engine for "headless" or when no audio device opens, else the device's engine.
    static AudioEngine* getInstance();
    // Chooses the default engine for that backend name now, replacing one chosen before.
    static void selectBackend(const char* backendName);
    // Installs an engine (not owned; it must outlive its use); nullptr returns to the default choice.
    static void setInstance(AudioEngine* engine);
    // Destroys the default engine (closing its device); the next getInstance chooses again.
    // Call before shutting SDL down.
    static void end();

    virtual void preloadBackgroundMusic(const char* file) = 0;
    // Replaces any music playing; loop repeats it forever.
    virtual void playBackgroundMusic(const char* file, bool loop) = 0;
    // releaseData also drops the loaded music.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() = 0;

    virtual void preloadEffect(const char* file) = 0;
    virtual void unloadEffect(const char* file) = 0;
    // The playing effect's id (never 0), or 0 when it could not be played.
    virtual unsigned playEffect(const char* file, bool loop = false) = 0;
    // Stopping an effect that has ended, or an unknown id, does nothing.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() = 0;

protected:
    // NaN counts as silence.
    static float clampVolume(float volume) { return !(volume > 0.0f) ? 0.0f : (volume > 1.0f ? 1.0f : volume); }
};

// Provided by the backend that owns the audio device (SDL_mixer on the desktop): the engine over
// the opened device, or nullptr with the reason in error when none opens.
std::unique_ptr<AudioEngine> createDeviceAudioEngine(std::string* error);

}  // namespace eng

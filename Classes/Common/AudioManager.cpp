// Background music and sound effects with the on/off switches of the settings.
#include "Common/AudioManager.h"

#include "engine/audio/AudioEngine.h"

// Passes music and effect requests on to the engine's audio singleton and itself remembers just
// the name of the last music started. PlayeMusic compares a request with that name, so asking
// again for the same file does not restart it. The switches only set volumes and leave playback
// and the name alone.
AudioManager* AudioManager::Getinstance() {
    static AudioManager* instance = new AudioManager();
    return instance;
}

void AudioManager::PlayeMusic(const char* file, bool loop) {
    // Compares text, not pointers. An empty name equals the initial m_music and is ignored as
    // well.
    if (file == nullptr || m_music == file) return;
    m_music = file;
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->preloadBackgroundMusic(file);
    audio->playBackgroundMusic(file, loop);
}

void AudioManager::StopMusic(bool release) { eng::AudioEngine::getInstance()->stopBackgroundMusic(release); }

unsigned int AudioManager::PlayeEffect(const char* file, bool loop) {
    if (file == nullptr) return 0;
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->preloadEffect(file);
    return audio->playEffect(file, loop);
}

void AudioManager::StopEffect(unsigned int id) { eng::AudioEngine::getInstance()->stopEffect(id); }

void AudioManager::StopAllEffects() { eng::AudioEngine::getInstance()->stopAllEffects(); }

void AudioManager::SetMusic(bool on) { eng::AudioEngine::getInstance()->setBackgroundMusicVolume(on ? 1.0f : 0.0f); }

void AudioManager::SetEffect(bool on) { eng::AudioEngine::getInstance()->setEffectsVolume(on ? 1.0f : 0.0f); }

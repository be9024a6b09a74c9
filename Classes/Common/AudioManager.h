// Background music and sound effects with the on/off switches of the settings.
#pragma once

#include <string>

// The switches work only through the volumes: music and effects keep playing silently while off.
// Main thread only.
class AudioManager {
public:
    static AudioManager* Getinstance();

    // Starts the file as background music unless it is the one remembered as playing.
    void PlayeMusic(const char* file, bool loop);
    // Stops the music (release: also drop its data); the remembered name is kept.
    void StopMusic(bool release);
    // Preloads and plays an effect; the engine's effect identifier.
    unsigned int PlayeEffect(const char* file, bool loop);
    void StopEffect(unsigned int id);
    void StopAllEffects();
    // Music volume 1.0 when on, 0.0 when off.
    void SetMusic(bool on);
    // Effects volume 1.0 when on, 0.0 when off.
    void SetEffect(bool on);

    const std::string& GetMusicName() const { return m_music; }

private:
    AudioManager() = default;
    std::string m_music;
};

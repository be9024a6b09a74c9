// The audio engine that plays nothing and records every call, for headless runs and tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace eng {

// One recorded call. volume is the volume in force for the call's kind (music or effects) after
// the call; id is the effect id played, stopped or 0.
struct AudioCall {
    std::string name;  // the method name, e.g. "playEffect"
    std::string file;
    bool loop = false;
    bool releaseData = false;  // stopBackgroundMusic's flag
    unsigned id = 0;
    float volume = 0.0f;
};

// Keeps the state a real engine would (the music and whether it plays, the effects still running)
// so the game sees plausible answers, and records every call in order.
class NullAudioEngine : public AudioEngine {
public:
    // The installed engine when it is a null engine, else nullptr.
    static NullAudioEngine* current();

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The calls with that name, in order.
    std::vector<AudioCall> callsNamed(const std::string& name) const;

    const std::string& currentMusic() const { return music_; }
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    // Effects played and not stopped (looping effects until stopped; the null engine has no
    // clock, so a one-shot effect counts until it is stopped too).
    std::vector<unsigned> activeEffects() const;
    bool areEffectsPaused() const { return effectsPaused_; }

    void preloadBackgroundMusic(const char* file) override;
    void playBackgroundMusic(const char* file, bool loop) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() override { return musicVolume_; }

    void preloadEffect(const char* file) override;
    void unloadEffect(const char* file) override;
    unsigned playEffect(const char* file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() override { return effectsVolume_; }

private:
    void recordMusic(const char* name, const char* file = "", bool loop = false);
    void recordEffect(const char* name, const char* file = "", bool loop = false, unsigned id = 0);

    std::vector<AudioCall> calls_;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool effectsPaused_ = false;
    unsigned nextId_ = 1;
    std::map<unsigned, std::string> effects_;
};

}  // namespace eng

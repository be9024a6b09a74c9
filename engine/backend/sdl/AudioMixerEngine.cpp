// SDL_mixer backend: music through Mix_Music, effects on mixer channels with unsigned ids.
#include "engine/backend/sdl/AudioMixerEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// Sounds are kept loaded by full path and played through SDL_mixer, music on its single stream and
// effects on a growing set of channels. createMixerAudioEngine starts SDL audio and the mixer,
// then builds the engine, whose destructor undoes those steps. The caller of an effect gets an id
// rather than a channel number; channelIds_ links the two, so its size must follow the mixer's
// channel count. Both volumes are held here as floats and pushed to the mixer when they change.
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64 and 0.7 becomes 90 (89.6 rounded).
int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

std::string pathFor(const char* file) { return FileUtils::getInstance()->fullPathForFilename(file ? file : ""); }

class MixerAudioEngine : public AudioEngine {
public:
    MixerAudioEngine(bool ownsSubsystem) : ownsSubsystem_(ownsSubsystem) {
        // Sized by what the mixer granted, not by what was asked for.
        channelIds_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kStartChannels)), 0);
        Mix_Volume(-1, mixerVolume(effectsVolume_));
        Mix_VolumeMusic(mixerVolume(musicVolume_));
    }

    // Playback halts before the chunks and music are freed, and both are freed while the device is
    // still open. SDL's audio subsystem is shut down only if it was started for this engine.
    ~MixerAudioEngine() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        for (auto& [path, music] : music_) Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void preloadBackgroundMusic(const char* file) override { loadMusic(pathFor(file)); }

    void playBackgroundMusic(const char* file, bool loop) override {
        std::string path = pathFor(file);
        Mix_Music* music = loadMusic(path);
        if (!music) return;
        // Set before playing, so a track that fails to start can still be released by
        // stopBackgroundMusic. A failed load has returned above, leaving the previous track's name
        // and playback alone.
        currentMusic_ = path;
        Mix_VolumeMusic(mixerVolume(musicVolume_));
        if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) logError("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
    }

    void stopBackgroundMusic(bool releaseData) override {
        Mix_HaltMusic();
        // Without releaseData the name is kept, so a later call with it set still frees the track.
        if (!releaseData || currentMusic_.empty()) return;
        if (auto it = music_.find(currentMusic_); it != music_.end()) {
            Mix_FreeMusic(it->second);
            music_.erase(it);
        }
        currentMusic_.clear();
    }

    void pauseBackgroundMusic() override { Mix_PauseMusic(); }
    void resumeBackgroundMusic() override { Mix_ResumeMusic(); }
    // SDL_mixer counts paused music as playing, hence the second test.
    bool isBackgroundMusicPlaying() override { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

    void setBackgroundMusicVolume(float volume) override {
        musicVolume_ = clampVolume(volume);
        Mix_VolumeMusic(mixerVolume(musicVolume_));
    }
    float getBackgroundMusicVolume() override { return musicVolume_; }

    void preloadEffect(const char* file) override { loadChunk(pathFor(file)); }

    void unloadEffect(const char* file) override {
        auto it = chunks_.find(pathFor(file));
        if (it == chunks_.end()) return;
        // Channels still playing this chunk must stop before its memory goes. Mix_GetChunk also
        // reports a chunk that has finished; halting such a channel changes nothing audible.
        for (int c = 0; c < static_cast<int>(channelIds_.size()); ++c)
            if (Mix_GetChunk(c) == it->second) Mix_HaltChannel(c);
        Mix_FreeChunk(it->second);
        chunks_.erase(it);
    }

    unsigned playEffect(const char* file, bool loop) override {
        Mix_Chunk* chunk = loadChunk(pathFor(file));
        if (!chunk) return 0;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // The channels double from 32 to 64, 128 and 256, after which a full mixer makes the call
        // return 0.
        if (channel < 0 && static_cast<int>(channelIds_.size()) < kMaxChannels) {
            // Every channel busy: grow the mixer and try once more.
            int count = Mix_AllocateChannels(static_cast<int>(channelIds_.size()) * 2);
            channelIds_.resize(static_cast<std::size_t>(count), 0);
            // New channels start at full volume, so the setting is applied again.
            Mix_Volume(-1, mixerVolume(effectsVolume_));
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0) {
            logError("audio: no channel for %s: %s", file ? file : "", Mix_GetError());
            return 0;
        }
        unsigned id = nextId_++;
        // When the counter wraps, 0 is skipped, as it stands for failure and for an empty slot.
        if (nextId_ == 0) nextId_ = 1;
        channelIds_[static_cast<std::size_t>(channel)] = id;
        return id;
    }

    void stopEffect(unsigned id) override {
        if (id == 0) return;
        // An id whose channel has since played another sound is no longer in the table, so
        // stopping it late leaves the newer sound alone.
        for (std::size_t c = 0; c < channelIds_.size(); ++c) {
            if (channelIds_[c] != id) continue;
            channelIds_[c] = 0;
            Mix_HaltChannel(static_cast<int>(c));
            return;
        }
    }

    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        channelIds_.assign(channelIds_.size(), 0);
    }
    void pauseAllEffects() override { Mix_Pause(-1); }
    void resumeAllEffects() override { Mix_Resume(-1); }

    void setEffectsVolume(float volume) override {
        effectsVolume_ = clampVolume(volume);
        Mix_Volume(-1, mixerVolume(effectsVolume_));
    }
    float getEffectsVolume() override { return effectsVolume_; }

private:
    Mix_Music* loadMusic(const std::string& path) {
        // A path that failed to load is not stored, so the next request tries and logs again.
        if (auto it = music_.find(path); it != music_.end()) return it->second;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) {
            logError("audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        music_[path] = music;
        return music;
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            logError("audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks_[path] = chunk;
        return chunk;
    }

    bool ownsSubsystem_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
    std::string currentMusic_;
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<unsigned> channelIds_;  // the id last played on each channel; 0 when none
};

}  // namespace

std::unique_ptr<AudioEngine> createMixerAudioEngine(std::string* error) {
    bool ownsSubsystem = false;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
        ownsSubsystem = true;
    }
    int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
    int got = Mix_Init(wanted);
    // Missing decoders are only logged: the engine still starts, and files it cannot decode fail
    // when they are loaded.
    if ((got & wanted) != wanted) log("audio: some decoders missing (ogg %s, mp3 %s)", got & MIX_INIT_OGG ? "yes" : "no",
                                      got & MIX_INIT_MP3 ? "yes" : "no");
    // Stereo at 44.1 kHz with a buffer of 1024 sample frames, about 23 ms. On failure the earlier
    // steps are undone in reverse, SDL audio only if it was started here.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        Mix_Quit();
        if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerAudioEngine>(ownsSubsystem);
}

std::unique_ptr<AudioEngine> createDeviceAudioEngine(std::string* error) { return createMixerAudioEngine(error); }

}  // namespace eng

// The recording audio engine: state kept as a real engine would, nothing played.
#include "engine/audio/NullAudioEngine.h"

namespace eng {

namespace {
// Every playback call updates a small model of what would be playing, then appends an AudioCall
// through recordMusic or recordEffect. Because the record is made after the change, it carries the
// volume now in force, while names that the change would erase are saved first. Null file names
// are turned into empty strings on the way in, so they can be recorded like others.
std::string str(const char* s) { return s ? s : ""; }
}  // namespace

// Asking may itself create the default engine, as getInstance does on first use.
NullAudioEngine* NullAudioEngine::current() { return dynamic_cast<NullAudioEngine*>(AudioEngine::getInstance()); }

std::vector<AudioCall> NullAudioEngine::callsNamed(const std::string& name) const {
    std::vector<AudioCall> out;
    for (const auto& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

std::vector<unsigned> NullAudioEngine::activeEffects() const {
    std::vector<unsigned> ids;
    // The map is ordered by id, so the ids come out ascending.
    for (const auto& [id, file] : effects_) ids.push_back(id);
    return ids;
}

void NullAudioEngine::recordMusic(const char* name, const char* file, bool loop) {
    calls_.push_back({.name = name, .file = str(file), .loop = loop, .volume = musicVolume_});
}

void NullAudioEngine::recordEffect(const char* name, const char* file, bool loop, unsigned id) {
    calls_.push_back({.name = name, .file = str(file), .loop = loop, .id = id, .volume = effectsVolume_});
}

void NullAudioEngine::preloadBackgroundMusic(const char* file) { recordMusic("preloadBackgroundMusic", file); }

void NullAudioEngine::playBackgroundMusic(const char* file, bool loop) {
    music_ = str(file);
    // A null or empty name leaves nothing playing, but the call is still recorded.
    musicPlaying_ = !music_.empty();
    musicPaused_ = false;
    musicLoop_ = loop;
    recordMusic("playBackgroundMusic", file, loop);
}

void NullAudioEngine::stopBackgroundMusic(bool releaseData) {
    musicPlaying_ = false;
    musicPaused_ = false;
    // Recorded before music_ is cleared, so that the entry names the music that was stopped.
    recordMusic("stopBackgroundMusic", music_.c_str(), musicLoop_);
    calls_.back().releaseData = releaseData;
    if (releaseData) music_.clear();
}

void NullAudioEngine::pauseBackgroundMusic() {
    // Pausing with no music playing leaves the flag off, though the call is recorded.
    if (musicPlaying_) musicPaused_ = true;
    recordMusic("pauseBackgroundMusic", music_.c_str(), musicLoop_);
}

void NullAudioEngine::resumeBackgroundMusic() {
    musicPaused_ = false;
    recordMusic("resumeBackgroundMusic", music_.c_str(), musicLoop_);
}

bool NullAudioEngine::isBackgroundMusicPlaying() { return musicPlaying_ && !musicPaused_; }

void NullAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    recordMusic("setBackgroundMusicVolume", music_.c_str(), musicLoop_);
}

void NullAudioEngine::preloadEffect(const char* file) { recordEffect("preloadEffect", file); }

void NullAudioEngine::unloadEffect(const char* file) {
    std::string name = str(file);
    // Unloading also ends each running effect of that file; erase returns the next iterator, so
    // the loop goes on without touching the removed entry.
    for (auto it = effects_.begin(); it != effects_.end();) it = it->second == name ? effects_.erase(it) : ++it;
    recordEffect("unloadEffect", file);
}

unsigned NullAudioEngine::playEffect(const char* file, bool loop) {
    unsigned id = 0;
    if (file && *file) {
        id = nextId_++;
        // When the counter wraps round, 0 is skipped, as it means that nothing was played.
        if (nextId_ == 0) nextId_ = 1;
        effects_[id] = file;
    }
    recordEffect("playEffect", file, loop, id);
    return id;
}

void NullAudioEngine::stopEffect(unsigned id) {
    auto it = effects_.find(id);
    // Copied because the erase below destroys the stored string. An unknown id is recorded with an
    // empty file name.
    std::string file = it == effects_.end() ? "" : it->second;
    if (it != effects_.end()) effects_.erase(it);
    recordEffect("stopEffect", file.c_str(), false, id);
}

void NullAudioEngine::stopAllEffects() {
    effects_.clear();
    recordEffect("stopAllEffects");
}

void NullAudioEngine::pauseAllEffects() {
    effectsPaused_ = true;
    recordEffect("pauseAllEffects");
}

void NullAudioEngine::resumeAllEffects() {
    effectsPaused_ = false;
    recordEffect("resumeAllEffects");
}

void NullAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    recordEffect("setEffectsVolume");
}

}  // namespace eng

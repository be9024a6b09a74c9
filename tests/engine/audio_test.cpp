// The audio engines: the null engine's record of calls and volumes, the SDL_mixer engine's ids and exact volumes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>

#include "engine/audio/NullAudioEngine.h"
#include "engine/backend/sdl/AudioMixerEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/ScopedApp.h"
#include "support/TempDir.h"

using eng::AudioCall;
using eng::AudioEngine;
using eng::NullAudioEngine;
using test::TempDir;

namespace {

// A mono 16-bit PCM wave of the given length, a quiet square wave.
std::string waveFile(int samples) {
    // WAV fields are little-endian, so the lowest byte goes first: 22050 is 0x5622 and comes out
    // as 22 56 00 00, whatever the byte order of the host.
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    std::string w = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, then two bytes a sample. For 2205 samples that is
    // 4446.
    u32(w, 36 + samples * 2);
    w += "WAVEfmt ";
    u32(w, 16);
    // The two ones are the PCM format tag and the channel count. The fields after them must agree
    // with each other: 22050 samples a second times 2 bytes a sample gives the 44100 bytes a
    // second.
    u16(w, 1);
    u16(w, 1);
    u32(w, 22050);
    u32(w, 44100);
    u16(w, 2);
    u16(w, 16);
    w += "data";
    u32(w, samples * 2);
    // The sign flips every 50 samples, so a period is 100 samples, about 220 Hz at this rate.
    // 0xfc00 is -1024 as a signed 16-bit value and 0x0400 is +1024, a small part of the full range
    // of 32767.
    for (int i = 0; i < samples; ++i) u16(w, (i / 50) % 2 ? 0x0400 : 0xfc00);
    return w;
}

// The engine is driven through a fixed script, then its record is compared row by row. The order
// of the calls here and of the rows in the table must stay the same.
TEST(NullAudio, RecordsEveryCallWithTheVolumeInForce) {
    NullAudioEngine audio;
    audio.setBackgroundMusicVolume(0.0f);
    audio.playBackgroundMusic("bg.mp3", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setBackgroundMusicVolume(1.0f);
    audio.stopBackgroundMusic(true);
    audio.setEffectsVolume(0.5f);
    unsigned id = audio.playEffect("UICheck-1.wav", false);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopEffect(id);
    audio.stopAllEffects();

    struct Expected {
        const char* name;
        const char* file;
        bool loop;
        unsigned id;
        float volume;
    };
    // Music rows carry the music volume and effect rows the effects volume. The file is the one
    // the call concerns: the first volume call has none because no music was chosen yet, the later
    // one names bg.mp3, and stopEffect finds its file through the id.
    const std::vector<Expected> expected = {
        {"setBackgroundMusicVolume", "", false, 0, 0.0f},
        {"playBackgroundMusic", "bg.mp3", true, 0, 0.0f},
        {"pauseBackgroundMusic", "bg.mp3", true, 0, 0.0f},
        {"resumeBackgroundMusic", "bg.mp3", true, 0, 0.0f},
        {"setBackgroundMusicVolume", "bg.mp3", true, 0, 1.0f},
        {"stopBackgroundMusic", "bg.mp3", true, 0, 1.0f},
        {"setEffectsVolume", "", false, 0, 0.5f},
        {"playEffect", "UICheck-1.wav", false, id, 0.5f},
        {"pauseAllEffects", "", false, 0, 0.5f},
        {"resumeAllEffects", "", false, 0, 0.5f},
        {"stopEffect", "UICheck-1.wav", false, id, 0.5f},
        {"stopAllEffects", "", false, 0, 0.5f},
    };
    // A fatal check, because the loop indexes the record by the table's size and a shorter record
    // would be read past its end.
    ASSERT_EQ(audio.calls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const AudioCall& c = audio.calls()[i];
        EXPECT_EQ(c.name, expected[i].name);
        EXPECT_EQ(c.file, expected[i].file);
        EXPECT_EQ(c.loop, expected[i].loop);
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(c.volume, expected[i].volume);
    }
    // Index 5 is the stopBackgroundMusic(true) call. The table has no column for this flag, so it
    // is checked apart.
    EXPECT_TRUE(audio.calls()[5].releaseData);
    EXPECT_NE(id, 0u);
}

TEST(NullAudio, KeepsPlausibleStateAndClampsVolumes) {
    NullAudioEngine audio;
    audio.playBackgroundMusic("a.ogg", false);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(false);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Stopping ends the playing state but keeps the name of the last music.
    EXPECT_EQ(audio.currentMusic(), "a.ogg");

    unsigned a = audio.playEffect("x.wav", true);
    unsigned b = audio.playEffect("y.wav", false);
    EXPECT_NE(a, b);
    // An empty file name starts nothing and yields 0, the id that stands for no effect.
    EXPECT_EQ(audio.playEffect("", false), 0u);
    audio.stopEffect(a);
    audio.stopEffect(12345);  // unknown: nothing happens
    EXPECT_EQ(audio.activeEffects(), std::vector<unsigned>{b});
    audio.stopAllEffects();
    EXPECT_TRUE(audio.activeEffects().empty());

    // Pairs of the volume set and the volume read back. Values outside 0 to 1 go to the nearer
    // end, and NaN becomes 0. The last pair also shows that NaN is not stored, since NaN compares
    // unequal even to itself.
    const std::vector<std::pair<float, float>> volumes = {
        {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.5f, 0.0f}, {7.0f, 1.0f}, {NAN, 0.0f}};
    for (auto [in, out] : volumes) {
        audio.setBackgroundMusicVolume(in);
        audio.setEffectsVolume(in);
        EXPECT_EQ(audio.getBackgroundMusicVolume(), out) << in;
        EXPECT_EQ(audio.getEffectsVolume(), out) << in;
    }
    // A call whose volume was clamped is still recorded, so six settings leave six entries.
    EXPECT_EQ(audio.callsNamed("setEffectsVolume").size(), volumes.size());
}

// The first use reads PREFIX_BACKEND, the prefix the application description's.
TEST(AudioSelection, HeadlessChoosesTheNullEngineAndAnInstalledOneWins) {
    test::ScopedApp scoped(test::otherApp());
    // Set before the engine is ended and looked up again, so that the next choice of a backend
    // sees it.
    setenv("KITE_BACKEND", "headless", 1);
    AudioEngine::end();
    ASSERT_NE(NullAudioEngine::current(), nullptr);
    NullAudioEngine mine;
    AudioEngine::setInstance(&mine);
    EXPECT_EQ(AudioEngine::getInstance(), &mine);
    // The engine is installed by plain pointer and lives on this stack frame, so it is taken out
    // before the test returns.
    AudioEngine::setInstance(nullptr);
    EXPECT_NE(AudioEngine::getInstance(), &mine);
}

TEST(AudioSelection, DesktopUsesTheMixerAndFallsBackToNullWithoutADevice) {
    AudioEngine::selectBackend("sdl");
    EXPECT_EQ(NullAudioEngine::current(), nullptr);  // the dummy driver opens

    // SDL looks at this variable when audio is opened, so the change acts on the next
    // selectBackend. An unknown driver name makes the opening fail as on a machine without a sound
    // device.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The capture must exist before the backend is chosen, as the message is logged during
        // that call.
        eng::LogCapture log;
        AudioEngine::selectBackend("sdl");
        EXPECT_NE(NullAudioEngine::current(), nullptr);
        EXPECT_TRUE(log.contains("no audio device"));
    }
    // Puts the working driver and the silent engine back. The variable belongs to the whole
    // process, and the mixer tests below need a driver that opens.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioEngine::selectBackend("headless");
    EXPECT_NE(NullAudioEngine::current(), nullptr);
}

class MixerAudio : public testing::Test {
protected:
    void SetUp() override {
        // At 22050 samples a second, 2205 samples last 0.1 s and the long file lasts 5 s, enough
        // to be still playing when a test looks at it.
        test::writeFile(tmp.file("short.wav"), waveFile(2205));
        test::writeFile(tmp.file("long.wav"), waveFile(22050 * 5));
        // The tests play files by bare name, which resolve against this package path.
        eng::FileUtils::getInstance()->setPackagePath(tmp.path());
        std::string error;
        audio = eng::createMixerAudioEngine(&error);
        ASSERT_NE(audio, nullptr) << error;  // the dummy driver always opens
    }
    void TearDown() override {
        // The engine goes first, while the files it may have open still exist; the temporary
        // directory is removed later, with the fixture's members.
        audio.reset();
        eng::FileUtils::getInstance()->setPackagePath("");
    }
    TempDir tmp;
    std::unique_ptr<AudioEngine> audio;
};

TEST_F(MixerAudio, VolumesMapExactlyToTheMixerScale) {
    // The mixer scale runs from 0 to 128 and the product is rounded, not cut off: 0.3 gives 38.4
    // and so 38, 0.7 gives 89.6 and so 90. Values outside 0 to 1 are clamped first.
    const std::vector<std::pair<float, int>> cases = {{0.0f, 0}, {1.0f, MIX_MAX_VOLUME}, {0.5f, 64},
                                                      {0.3f, 38}, {0.7f, 90}, {2.0f, MIX_MAX_VOLUME}, {-1.0f, 0}};
    audio->playBackgroundMusic("long.wav", true);
    for (auto [volume, mixer] : cases) {
        SCOPED_TRACE(volume);
        audio->setBackgroundMusicVolume(volume);
        audio->setEffectsVolume(volume);
        // A volume of -1 asks the mixer for its present value without changing it. Channels 0 and
        // 31 are read although no effect has played, so the setting must reach idle channels too.
        EXPECT_EQ(Mix_VolumeMusic(-1), mixer);
        EXPECT_EQ(Mix_Volume(0, -1), mixer);
        EXPECT_EQ(Mix_Volume(31, -1), mixer);
    }
    // A volume set before playing holds for what plays next.
    audio->setEffectsVolume(0.0f);
    audio->setBackgroundMusicVolume(0.0f);
    audio->stopBackgroundMusic(true);
    audio->playBackgroundMusic("long.wav", false);
    audio->playEffect("short.wav", false);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(Mix_Volume(-1, -1), 0);
}

TEST_F(MixerAudio, MusicPlaysPausesResumesAndStops) {
    audio->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // SDL_mixer itself counts paused music as playing, so the engine has to take the pause into
    // account to answer false here.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(false);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("missing.ogg", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(MixerAudio, EffectIdsAreUniqueAndStopOnlyTheirOwnChannel) {
    std::set<unsigned> ids;
    // Looping the long file keeps every effect alive until the count below. The set would merge
    // equal ids, so a size of 40 proves that they all differ.
    for (int i = 0; i < 40; ++i) ids.insert(audio->playEffect("long.wav", true));  // more than the first channels
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(Mix_Playing(-1), 40);

    audio->stopEffect(*ids.begin());
    EXPECT_EQ(Mix_Playing(-1), 39);
    // An id that has ended, and the id 0, must not be taken for some channel: the count stays at
    // 39.
    audio->stopEffect(*ids.begin());  // already stopped
    audio->stopEffect(0);
    EXPECT_EQ(Mix_Playing(-1), 39);

    audio->pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 39);
    audio->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);

    EXPECT_EQ(audio->playEffect("missing.wav", false), 0u);
}

TEST(MixerDecoders, OggAndMp3DecodersArePresentAndAShippedMp3Plays) {
    std::string error;
    auto audio = eng::createMixerAudioEngine(&error);
    ASSERT_NE(audio, nullptr) << error;
    const int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
    // Mix_Init returns a bit mask of the loaded decoders, which may hold more than was asked for,
    // so only the wanted bits are compared.
    EXPECT_EQ(Mix_Init(wanted) & wanted, wanted);

    // Any mp3 of the generated package will do: the engine must decode what the game ships.
    std::string mp3;
    const char* dir = std::getenv("MIREFIN_PACKAGE_DIR");
    std::error_code ec;
    // With the error code a missing directory gives an empty range instead of an exception, and
    // the test then skips. The order of entries is unspecified, which is why the failure message
    // below names the file picked.
    for (const auto& entry : std::filesystem::directory_iterator(dir ? dir : ".", ec)) {
        if (entry.path().extension() == ".mp3") {
            mp3 = entry.path().string();
            break;
        }
    }
    if (mp3.empty()) GTEST_SKIP() << "no mp3 in the package";
    audio->playBackgroundMusic(mp3.c_str(), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << mp3;
    unsigned id = audio->playEffect(mp3.c_str(), true);
    EXPECT_NE(id, 0u);
    // Music does not occupy a mixer channel, so only the effect is counted although both play the
    // same file.
    EXPECT_EQ(Mix_Playing(-1), 1);
}

}  // namespace

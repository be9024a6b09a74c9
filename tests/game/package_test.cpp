// Checks the generated application package: sounds, music and the data files the game reads.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common/ConfigDefaults.h"
#include "Data/UserLevData.h"
#include "Rules/GailvDefaults.h"
#include "engine/platform/Config.h"
#include "support/PackageDir.h"
#include "support/TempDir.h"

namespace {

// The bytes of the package file, none when it is missing.
std::vector<uint8_t> packageBytes(const std::string& name) {
    const std::string bytes = test::readFile(test::packagePath(name));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Puts a little-endian number together byte by byte, so the result does not depend on the
// machine's own byte order: 01 02 00 00 gives 1 + 2 * 256 = 513. The bytes are widened to unsigned
// before the shift, which keeps the top byte out of an int's sign bit. The caller makes sure that
// four bytes exist at this place.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Root of the mean square, a measure of loudness over part of the samples. The sum is kept in
// double because a few squares of loud samples would overflow a 32-bit int. The range must lie
// inside the samples and count must not be 0.
double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

// Where a loop's last sample meets its first there is no click: the step across the seam is no
// larger than a few times the mean step over the 64 samples on each side.
void expectNoClickAtSeam(const std::vector<int16_t>& s, const std::string& name) {
    const size_t n = s.size(), side = 64;
    // More than 128 samples, so the stretches at the two ends do not overlap.
    ASSERT_GT(n, 2 * side) << name;
    double local = 0;
    // Adds 63 steps from the start and 63 from the end, and the division by 2 * 63 makes them a
    // mean.
    for (size_t i = 1; i < side; ++i) local += std::abs(s[i] - s[i - 1]) + std::abs(s[n - i] - s[n - i - 1]);
    local /= 2.0 * (side - 1);
    // With a mean step of 100 the seam may jump by 464. The fixed 64 leaves room where the sound
    // is nearly still at its ends and the mean is close to 0.
    EXPECT_LE(std::abs(s.front() - s.back()), 4 * local + 64) << name << " clicks at its loop point";
}

// Music that loops plays on across the seam: no silence or encoder padding before its first beat
// or after its last (30 ms at either end keep at least a fifth of the track's level).
void expectNoGapAtSeam(const std::vector<int16_t>& s, int rate, const std::string& name) {
    // 30 ms in samples: 960 at a rate of 32000.
    const size_t edge = size_t(rate * 0.03);
    // Keeps the two edges below half of the track, so the level they are measured against does not
    // come from them alone.
    ASSERT_GT(s.size(), 4 * edge) << name;
    const double level = rms(s, 0, s.size());
    EXPECT_GE(rms(s, 0, edge), 0.2 * level) << name << " starts with a gap";
    EXPECT_GE(rms(s, s.size() - edge, edge), 0.2 * level) << name << " ends with a gap";
}

int16_t peak(const std::vector<int16_t>& s) {
    int m = 0;
    for (int16_t v : s) m = std::max(m, std::abs(int(v)));
    return int16_t(m);
}

// ---------------------------------------------------------------------------------------------
// Sound effects

struct EffectCase {
    const char* file;
    // A looping effect also has to pass the seam check.
    bool loops;  // played looping by the game
};

const EffectCase kEffects[] = {
    {"UICheck-1.wav", false},     {"Toubi.wav", false},         {"Niqiu-Jump-out.wav", false},
    {"Niqiu-Yaobai.wav", false},  {"jiemiandianji2.wav", false}, {"Niqiu-zhengzha.wav", true},
    {"Niqiu-Zhuabu.wav", true},   {"Zhuabu-win.wav", false},    {"Zhuabu-fail.wav", false},
    {"GotBox.wav", false},        {"GotMoney.wav", false},      {"DaNiqiu-Right.wav", false},
    {"DaNiqiu-wrong.wav", false},
};

TEST(PackageSounds, EveryEffectIsAShortAudiblePcmWave) {
    for (const EffectCase& e : kEffects) {
        SCOPED_TRACE(e.file);
        const std::vector<uint8_t> b = packageBytes(e.file);
        // The size of a plain header: 12 bytes of RIFF, 24 of format chunk and 8 of data chunk
        // head. It also covers the fixed reads just below.
        ASSERT_GE(b.size(), 44u) << "missing or truncated";
        ASSERT_EQ(0, std::memcmp(b.data(), "RIFF", 4));
        ASSERT_EQ(0, std::memcmp(b.data() + 8, "WAVE", 4));
        // The stored size leaves out the first eight bytes: a file of 1044 bytes must say 1036.
        EXPECT_EQ(le32(b, 4), b.size() - 8) << "RIFF size disagrees with the file";

        uint16_t format = 0, channels = 0, bits = 0;
        uint32_t rate = 0;
        std::vector<int16_t> samples;
        // Walks the chunks from behind the word "WAVE" instead of trusting fixed places, so extra
        // chunks and another order are accepted.
        for (size_t at = 12; at + 8 <= b.size();) {
            const uint32_t size = le32(b, at + 4);
            // Checked before the chunk is read, since the sample loop relies on this size.
            ASSERT_LE(at + 8 + size, b.size()) << "chunk runs past the end";
            if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
                // The chunk's content starts eight bytes in: format at 0, channels at 2, rate at 4
                // and bits at 14, hence at + 22 for the last.
                format = le16(b, at + 8);
                channels = le16(b, at + 10);
                rate = le32(b, at + 12);
                bits = le16(b, at + 22);
            } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
                // Steps by whole 16-bit samples; an odd byte at the end is left out.
                for (size_t i = 0; i + 1 < size; i += 2) samples.push_back(int16_t(le16(b, at + 8 + i)));
            }
            // Chunks are padded to an even length: one with 5 bytes of content takes 8 + 5 + 1 =
            // 14.
            at += 8 + size + (size & 1);
        }
        // Without a format chunk these values are still 0 and the test ends here, so the division
        // for the length below never meets a zero.
        ASSERT_EQ(format, 1) << "not PCM";
        ASSERT_EQ(bits, 16);
        ASSERT_GE(channels, 1);
        ASSERT_GE(rate, 8000u);
        // Samples of the channels are interleaved: 16000 samples in two channels at 8000 per
        // second last one second.
        const double seconds = double(samples.size()) / channels / rate;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 2.5) << "an effect should be short";
        EXPECT_GT(peak(samples), 3000) << "practically silent";
        if (e.loops) expectNoClickAtSeam(samples, e.file);
    }
}

// ---------------------------------------------------------------------------------------------
// Music, decoded by the same mixer library the game plays it with

struct MusicCase {
    const char* file;
    // Decides the allowed length, 20 to 40 seconds for a loop and 0.5 to 5 for a sting, and
    // whether the seam is checked.
    bool loops;
};

const MusicCase kMusic[] = {
    {"fengmianyinyue.mp3", true}, {"changjingyinyue.mp3", true}, {"JIngjiBack.mp3", true},
    {"zhuabuchenggong.mp3", false}, {"zhuabushibei.mp3", false},
};

// Opens the audio device once for both music tests. Each test has to assert ready_ first, because
// a failed opening is only remembered and not reported by the setup.
class PackageMusic : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The mixer is opened only after SDL's audio has started; it is asked for 16-bit mono at
        // 32000 samples a second.
        ready_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(32000, AUDIO_S16SYS, 1, 1024) == 0;
    }
    static void TearDownTestSuite() {
        // The mixer is closed before the audio subsystem under it, and only if it was opened.
        if (ready_) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    static bool ready_;
};
bool PackageMusic::ready_ = false;

TEST_F(PackageMusic, EveryTrackIsRealMp3OfTheRightLength) {
    ASSERT_TRUE(ready_) << SDL_GetError();
    for (const MusicCase& m : kMusic) {
        SCOPED_TRACE(m.file);
        const std::vector<uint8_t> b = packageBytes(m.file);
        ASSERT_GE(b.size(), 4u) << "missing";
        const bool id3 = std::memcmp(b.data(), "ID3", 3) == 0;
        // An MPEG frame begins with eleven set bits: a whole FF and the top three of the next
        // byte. FB passes, since FB & E0 is E0; 1B does not.
        const bool sync = b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || sync) << "neither an ID3 tag nor an MPEG frame at the start";

        Mix_Music* music = Mix_LoadMUS(test::packagePath(m.file).c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        // Asks the decoder what it found, so another format under an mp3 name fails.
        EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
        // Read before the music is freed. The mixer gives a negative length when it cannot tell,
        // which falls below both lower limits.
        const double seconds = Mix_MusicDuration(music);
        Mix_FreeMusic(music);
        if (m.loops) {
            EXPECT_GE(seconds, 20.0);
            EXPECT_LE(seconds, 40.0);
        } else {
            EXPECT_GE(seconds, 0.5);
            EXPECT_LE(seconds, 5.0) << "a sting should be short";
        }
    }
}

TEST_F(PackageMusic, LoopsJoinWithoutClickOrGapAndAreAudible) {
    ASSERT_TRUE(ready_) << SDL_GetError();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The loader converts to the format the device was opened with, so the channel count and rate
    // used below must come from the mixer.
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    for (const MusicCase& m : kMusic) {
        SCOPED_TRACE(m.file);
        // Loaded as a chunk and not as music, because that gives the whole track as decoded
        // samples.
        Mix_Chunk* chunk = Mix_LoadWAV(test::packagePath(m.file).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        std::vector<int16_t> first;  // one channel is enough
        // alen counts bytes, so half of it is the number of samples. With two channels and 8 bytes
        // the loop takes samples 0 and 2.
        for (size_t i = 0; i < chunk->alen / 2; i += size_t(channels)) first.push_back(pcm[i]);
        // The samples have been copied, so the chunk can go before the checks, one of which may be
        // fatal in its helper.
        Mix_FreeChunk(chunk);
        EXPECT_GT(peak(first), 8000) << "too quiet";
        if (m.loops) {
            expectNoClickAtSeam(first, m.file);
            expectNoGapAtSeam(first, frequency, m.file);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Data files, read the way the game reads them

// The element children of root/section, or an empty list with a failure when the shape is off.
std::vector<TiXmlElement*> sectionItems(TiXmlDocument& doc, const char* file, const char* root, const char* section) {
    std::vector<TiXmlElement*> out;
    // The returned elements live inside doc, which the caller must keep while using them and which
    // a second call fills anew.
    doc = TiXmlDocument(test::packagePath(file).c_str());
    if (!doc.LoadFile()) {
        ADD_FAILURE() << file << ": " << doc.ErrorDesc();
        return out;
    }
    TiXmlElement* r = doc.FirstChildElement(root);
    TiXmlElement* s = r ? r->FirstChildElement(section) : nullptr;
    if (!s) {
        ADD_FAILURE() << file << " has no " << root << "/" << section;
        return out;
    }
    for (TiXmlElement* e = s->FirstChildElement(); e; e = e->NextSiblingElement()) out.push_back(e);
    return out;
}

// Records a failure and goes on with -1, so one run can report several bad rows. Text that is not
// a number becomes 0 through atoi.
int intAttr(TiXmlElement* e, const char* name) {
    const char* v = e->Attribute(name);
    EXPECT_NE(v, nullptr) << "attribute " << name << " missing on row " << e->Row();
    return v ? std::atoi(v) : -1;
}

std::string textAttr(TiXmlElement* e, const char* name) {
    const char* v = e->Attribute(name);
    EXPECT_NE(v, nullptr) << "attribute " << name << " missing on row " << e->Row();
    return v ? v : "";
}

TEST(PackageData, LevelTableNamesAll99LevelsWithTitlesThatChangeEveryFewLevels) {
    TiXmlDocument doc;
    // Ordered by level, so the run count below sees the levels in rising order whatever their
    // order in the file.
    std::map<int, int> picture;
    for (TiXmlElement* e : sectionItems(doc, "LevName.xml", "LvData", "Public")) {
        const int lv = intAttr(e, "lv");
        ASSERT_TRUE(lv >= 1 && lv <= 99) << "level " << lv;
        EXPECT_TRUE(picture.emplace(lv, intAttr(e, "namelv")).second) << "level " << lv << " twice";
        const char* text = e->GetText();
        ASSERT_NE(text, nullptr) << "level " << lv << " has no title text";
        EXPECT_GT(std::strlen(text), 0u);
        // At most 63 bytes, which leaves one for the closing zero.
        EXPECT_LT(std::strlen(text), 64u) << "level " << lv << ": title text does not fit its 64-byte field";
        // In UTF-8 a lead byte of E0 or more starts a character of three or more bytes, which is
        // where Chinese characters lie; ASCII stays below 80.
        EXPECT_GE(uint8_t(text[0]), 0xE0) << "level " << lv << ": title text should be Chinese";
    }
    // Together with the range check and the duplicate check, 99 entries mean that no level is left
    // out.
    ASSERT_EQ(picture.size(), 99u);
    std::set<int> distinct;
    int run = 0, longest = 0, previous = -1;
    for (auto [lv, p] : picture) {
        distinct.insert(p);
        // Counts equal pictures in a row: 1, 1, 1, 2 gives runs of 1, 2, 3, 1 and a longest of 3.
        run = (p == previous) ? run + 1 : 1;
        longest = std::max(longest, run);
        previous = p;
    }
    EXPECT_GE(distinct.size(), 10u) << "titles should change as the player rises";
    EXPECT_LE(longest, 10) << "a title lasts too many levels";
}

TEST(PackageData, CollectionBookHasSevenFullLinesCoveringEveryTagOnce) {
    TiXmlDocument doc;
    std::map<std::pair<int, int>, int> tagAt;  // (line, pos) -> tag
    std::set<int> tags;
    for (TiXmlElement* e : sectionItems(doc, "RewardResInfo.xml", "reward", "Public")) {
        const int line = intAttr(e, "line"), pos = intAttr(e, "pos"), tag = intAttr(e, "tag");
        EXPECT_TRUE(pos >= 0 && pos <= 4) << "pos " << pos;
        EXPECT_TRUE(tagAt.emplace(std::make_pair(line, pos), tag).second) << "line " << line << " pos " << pos << " twice";
        EXPECT_TRUE(tags.insert(tag).second) << "tag " << tag << " twice";
        const std::string picture = textAttr(e, "namelv");
        EXPECT_FALSE(picture.empty());
        EXPECT_LT(picture.size(), 64u);
    }
    for (int line = 0; line < 7; ++line)
        for (int pos = 0; pos < 5; ++pos) EXPECT_TRUE(tagAt.count({line, pos})) << "line " << line << " pos " << pos << " empty";
    // The loop has found all 7 * 5 places filled, so exactly 35 entries means there is none
    // outside them.
    EXPECT_EQ(tagAt.size(), 35u);
    ASSERT_EQ(tags.size(), 35u);
    EXPECT_EQ(*tags.begin(), 1);
    // 35 different numbers with 1 as the smallest and 35 as the largest leave no gap.
    EXPECT_EQ(*tags.rbegin(), 35);

    std::set<int> lines, types;
    for (TiXmlElement* e : sectionItems(doc, "RewardResInfo.xml", "reward", "Duihuan")) {
        const int line = intAttr(e, "line"), type = intAttr(e, "type");
        EXPECT_TRUE(lines.insert(line).second) << "reward of line " << line << " twice";
        EXPECT_TRUE(type >= 1 && type <= 3) << "line " << line << " type " << type;
        types.insert(type);
        EXPECT_GT(intAttr(e, "number"), 0) << "line " << line;
        for (const char* name : {"imgnamenormal", "imgnameselect", "imgnameenable", "imgnamegot"})
            EXPECT_FALSE(textAttr(e, name).empty()) << "line " << line << " " << name;
    }
    EXPECT_EQ(lines, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(types, (std::set<int>{1, 2, 3})) << "gold, tickets and gloves should all be rewards";
}

TEST(PackageData, ChestItemsCoverAllFourTypes) {
    TiXmlDocument doc;
    std::set<int> tags, types;
    for (TiXmlElement* e : sectionItems(doc, "BoxItem.xml", "BoxData", "Public")) {
        const int tag = intAttr(e, "tag"), type = intAttr(e, "type");
        EXPECT_GT(tag, 0);
        EXPECT_TRUE(tags.insert(tag).second) << "tag " << tag << " twice";
        types.insert(type);
        // A loach item carries the number of a card; the other types carry an amount instead.
        if (type == 4) {
            const int index = intAttr(e, "index");
            EXPECT_TRUE(index >= 1 && index <= 35) << "tag " << tag << " adds the unknown card " << index;
        } else {
            EXPECT_GT(intAttr(e, "number"), 0) << "tag " << tag;
        }
        EXPECT_FALSE(textAttr(e, "imgname").empty()) << "tag " << tag;
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4}));
}

// Reads "GLData.data" by its layout; every read past the end fails the test.
class OddsFile {
public:
    explicit OddsFile(std::vector<uint8_t> b) : b_(std::move(b)) {}
    int32_t i32(size_t at) {
        // After the failure the read gives 0, so the test goes on without touching memory behind
        // the file.
        if (at + 4 > b_.size()) {
            ADD_FAILURE() << "read past the end at " << at;
            return 0;
        }
        return int32_t(le32(b_, at));
    }
    float f32(size_t at) {
        const int32_t bits = i32(at);
        float f;
        // Copies the bit pattern, where a cast would convert the number: the bits 3F800000 must
        // become 1.0.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    size_t size() const { return b_.size(); }

private:
    std::vector<uint8_t> b_;
};

TEST(PackageData, OddsFileCarriesTheBuiltInTablesInTheirLayout) {
    OddsFile f(packageBytes("GLData.data"));
    ASSERT_GE(f.size(), size_t(gailv::kOffsetBoxOdds));
    // Six numbers of four bytes to a row, row after row: row 2, column 3 is number 15 and lies 60
    // bytes behind the table's start.
    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(f.i32(size_t(gailv::kOffsetGailvTable + (r * 6 + k) * 4)), gailv::kGailvTable[r][k]);
    // Each row takes 12 bytes, a float factor and two integer gold limits. Table 1, row 2 is row 7
    // of the whole and starts 84 bytes in.
    for (int t = 0; t < 3; ++t)
        for (int r = 0; r < 5; ++r) {
            const size_t at = size_t(gailv::kOffsetBetData + (t * 5 + r) * 12);
            EXPECT_FLOAT_EQ(f.f32(at), gailv::kBetData[t][r].beilv) << "factor table " << t << " row " << r;
            EXPECT_EQ(f.i32(at + 4), gailv::kBetData[t][r].minMoney);
            EXPECT_EQ(f.i32(at + 8), gailv::kBetData[t][r].maxMoney);
        }
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(f.f32(size_t(gailv::kOffsetCoinJiaCheng + i * 4)), gailv::kCoinJiaCheng[i]);
    // The two zone tables differ in width, three numbers a zone in the first and four in the
    // second, hence the different steps.
    for (int z = 0; z < 4; ++z) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(f.i32(size_t(gailv::kOffsetBeiquData + (z * 3 + k) * 4)), gailv::kBeiquData[z][k]);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(f.i32(size_t(gailv::kOffsetBeiquMoney + (z * 4 + k) * 4)), gailv::kBeiquMoney[z][k]);
    }
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(f.i32(size_t(gailv::kOffsetNiqiuGold + k * 4)), gailv::kNiqiuGold[k]);
        EXPECT_EQ(f.i32(size_t(gailv::kOffsetNiqiuGoldGailv + k * 4)), gailv::kNiqiuGoldGailv[k]);
        EXPECT_EQ(f.i32(size_t(gailv::kOffsetSpareTable + k * 4)), gailv::kSpareTable[k]);
    }
    EXPECT_EQ(f.i32(size_t(gailv::kOffsetNvrenBoxBonus)), gailv::kNvrenBoxBonus);
}

TEST(PackageData, OddsFileEndsWithTheCoolDownsAndANewPlayerScriptOfEveryKind) {
    OddsFile f(packageBytes("GLData.data"));
    // From here on places must be counted, since each zone's chest list has a length of its own
    // and moves what follows.
    size_t at = gailv::kOffsetBoxOdds;
    for (int z = 0; z < 4; ++z) {
        const int n = f.i32(at);
        // Fatal, because a wrong count would send the reads after it to meaningless places.
        ASSERT_TRUE(n >= 0 && n <= 100) << "zone " << z << ": " << n << " chest entries";
        // The count itself and eight bytes for each entry: three entries take 4 + 24 = 28 bytes.
        at += 4 + size_t(n) * 8;
    }
    for (int k = 0; k < 3; ++k, at += 4) EXPECT_EQ(f.i32(at), gailv::kNiqiuCD[k]);
    std::set<int> kinds;
    // Three numbers for each kind, 12 bytes; at moves on in the loop head together with k.
    for (int k = 0; k < 6; ++k, at += 12) {
        const int kind = f.i32(at), showMax = f.i32(at + 4), catchMax = f.i32(at + 8);
        EXPECT_TRUE(kind >= 1 && kind <= 6) << "script entry " << k;
        kinds.insert(kind);
        EXPECT_GE(catchMax, 0);
        EXPECT_LE(catchMax, showMax) << "script entry " << k << " catches more than it shows";
    }
    // Six different kinds, each between 1 and 6, means that none is missing or repeated.
    EXPECT_EQ(kinds.size(), 6u) << "the new-player script should cover every kind once";
    // The walk has used the file up exactly, so a table that is too long shows here even when its
    // values look right.
    EXPECT_EQ(at, f.size()) << "bytes after the new-player script";
}

TEST(PackageData, ConfigFileGivesEverySettingItsDefaultToTheReader) {
    const std::vector<uint8_t> bytes = packageBytes("config.ini");
    ASSERT_FALSE(bytes.empty()) << "config.ini missing";
    std::vector<std::string> errors;
    const std::map<std::string, std::string> values = eng::Config::parse(std::string(bytes.begin(), bytes.end()), &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    for (const ConfigDefaults::Entry& e : ConfigDefaults::kEntries) {
        const auto it = values.find(std::string(e.key));
        ASSERT_NE(it, values.end()) << e.key << " missing";
        EXPECT_EQ(it->second, e.value) << e.key;
    }
    // The loop has found each expected key, so an equal count means that the file holds no other.
    EXPECT_EQ(values.size(), std::size(ConfigDefaults::kEntries));
}

TEST(PackageData, GameLevelTableTakesEveryLevelFromThePackage) {
    const UserLevData table(test::packagePath("LevName.xml"));
    // The array is the caller's to release, which unique_ptr does with delete[].
    const std::unique_ptr<int[]> thresholds(UserLevData::GetLvExpArry());
    for (int level = 1; level <= 98; ++level) {
        const std::optional<USER_LEV_ENTRY> e = table.GetLevDataForIndex(level);
        // Fatal, because an empty optional must not be read below.
        ASSERT_TRUE(e.has_value()) << "level " << level;
        // Level 1 is compared with element 0, since the array starts at the first level.
        EXPECT_EQ(e->exp, thresholds[level - 1]) << "level " << level << " not defined by the package's table";
        EXPECT_GT(std::strlen(e->name), 0u) << "level " << level << " has no title text";
    }
}

}  // namespace

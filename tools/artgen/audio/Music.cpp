// The game's music: three seamless pentatonic loops and two short stings, composed by rule.
#include "tools/artgen/audio/Music.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tools/artgen/audio/Levels.h"
#include "tools/artgen/audio/Loudness.h"

namespace artgen::audio {
namespace {

// Major pentatonic degrees in semitones above the key's root.
constexpr std::array<int, 5> kPenta = {0, 2, 4, 7, 9};

// Chords as semitones above the root; melody notes on strong beats come from their pentatonic tones.
struct Chord {
    int bass;
    std::array<int, 3> tones;
};
constexpr Chord kI{0, {0, 4, 7}};
constexpr Chord kVi{9, {9, 12, 16}};
constexpr Chord kIV{5, {5, 9, 12}};
constexpr Chord kV{7, {7, 11, 14}};
constexpr Chord kIi{2, {2, 5, 9}};

bool inPenta(int semis) {
    const int s = ((semis % 12) + 12) % 12;
    return std::find(kPenta.begin(), kPenta.end(), s) != kPenta.end();
}

// Melody pitch as an index into the pentatonic scale (0 = root, 5 = root an octave up).
int pentaSemis(int index) {
    const int octave = index >= 0 ? index / 5 : -((4 - index) / 5);
    return octave * 12 + kPenta[static_cast<size_t>(index - octave * 5)];
}

// The scale index nearest to `index` that is a tone of the chord (and of the pentatonic scale).
int snapToChord(int index, const Chord& chord) {
    for (int d = 0; d < 5; ++d)
        for (int cand : {index - d, index + d}) {
            const int s = pentaSemis(cand);
            for (int t : chord.tones)
                if (inPenta(t) && ((s - t) % 12 + 12) % 12 == 0) return cand;
        }
    return index;
}

struct MelodyNote {
    int slot;    // eighth within the bar, 0..7
    int length;  // in eighths
    int index;   // pentatonic scale index
};
using Bar = std::vector<MelodyNote>;

// Rhythms of one bar, as (onset, length) in eighths.
const std::vector<std::vector<std::pair<int, int>>> kRhythms = {
    {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}}, {{0, 1}, {1, 1}, {2, 2}, {4, 1}, {5, 1}, {6, 2}},
    {{0, 3}, {3, 1}, {4, 4}},                 {{0, 2}, {2, 2}, {4, 2}, {6, 1}, {7, 1}},
    {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 4}}, {{0, 2}, {3, 1}, {4, 2}, {6, 2}},
};
const std::vector<std::pair<int, int>> kCadence = {{0, 2}, {2, 2}, {4, 4}};

class Composer {
public:
    explicit Composer(uint32_t seed) : rng_(seed) {}

    // A bar of melody over a chord, walking from the previous pitch; low/high bound the range.
    Bar bar(const Chord& chord, int& pitch, int low, int high, bool cadence) {
        const auto& rhythm = cadence ? kCadence : kRhythms[static_cast<size_t>(rng_.below(static_cast<int>(kRhythms.size())))];
        Bar out;
        for (auto [slot, length] : rhythm) {
            static constexpr int kSteps[] = {-2, -1, -1, 0, 1, 1, 2, 1, -1};
            int next = pitch + kSteps[rng_.below(9)];
            if (next < low) next = low + 1;
            if (next > high) next = high - 1;
            if (slot == 0 || slot == 4 || length >= 3) next = snapToChord(next, chord);
            pitch = std::clamp(next, low, high);
            out.push_back({slot, length, pitch});
        }
        return out;
    }

private:
    Noise rng_;
};

struct Style {
    double bpm;
    int root;         // MIDI note of the key's root for the melody
    int sections;     // four-bar sections: A A' B (A'')
    uint32_t seed;
    Voice lead;
    Voice keys;       // off-beat chord stabs
    bool pad;         // sustained chords under everything
    bool shaker;      // sixteenth shaker
    bool sparkle;     // bell arpeggios in the B section
    float swing;      // fraction of an eighth that late eighths are delayed
};

// The loop's last beat as a turnaround into its first bar: a snare run over a kick, the bass
// stepping up to the key's root and the lead stepping down onto the tune's first note. The downbeat it
// runs into is the fullest moment of the bar, so without it the loop would restart with a jump.
Canvas turnaround(const Style& st, double beat, double length, int firstIndex, Noise& drums) {
    Canvas c(kMusicRate, length, true);
    const double start = length - beat;
    for (int k = 0; k < 4; ++k) snare(c, drums, start + k * beat / 4, 0.14f + 0.04f * k);
    kick(c, start + beat / 2, 0.4f);
    note(c, softBass(), start, beat * 0.45, st.root - 24 - 5, 0.4f);
    note(c, softBass(), start + beat / 2, beat * 0.45, st.root - 24 - 3, 0.4f);
    note(c, st.lead, start, beat * 0.45, st.root + pentaSemis(std::min(firstIndex + 2, 9)), 0.4f);
    note(c, st.lead, start + beat / 2, beat * 0.45, st.root + pentaSemis(std::min(firstIndex + 1, 9)), 0.45f);
    return c;
}

// Mixes the turnaround in at the level that makes the loop's end as loud as its start, found by
// halving: the seam's level rises with the turnaround's.
void matchSeam(Canvas& loop, const Canvas& fill) {
    auto mixed = [&](double k) {
        Canvas m = loop;
        for (size_t i = 0; i < std::min(m.size(), fill.size()); ++i) m.samples()[i] += static_cast<float>(k * fill.samples()[i]);
        return m;
    };
    double low = 0, high = 4;
    if (measureSeam(mixed(low)).jumpDb() <= 0) return;
    if (measureSeam(mixed(high)).jumpDb() > 0) low = high;  // as near as it gets; the build check tells
    for (int i = 0; i < 24 && high - low > 1e-3; ++i) {
        const double mid = (low + high) / 2;
        (measureSeam(mixed(mid)).jumpDb() > 0 ? low : high) = mid;
    }
    loop = mixed(low);
}

Canvas renderLoop(const Style& st) {
    const double beat = 60.0 / st.bpm;
    const int bars = st.sections * 4;
    Canvas c(kMusicRate, bars * 4 * beat, true);
    Noise drums(st.seed * 7 + 1);
    Composer comp(st.seed);

    const std::array<Chord, 4> a = {kI, kVi, kIV, kV};
    const std::array<Chord, 4> b = {kIV, kI, kIi, kV};
    std::vector<Chord> chords;
    std::vector<Bar> melody;

    // Section A, its answer A' (same start, new ending), B higher up, then A again with a new close.
    int pitch = 4;
    std::vector<Bar> sectionA;
    for (int i = 0; i < 4; ++i) sectionA.push_back(comp.bar(a[static_cast<size_t>(i)], pitch, 0, 9, false));
    for (int s = 0; s < st.sections; ++s) {
        const bool isB = (s == 2);
        const auto& prog = isB ? b : a;
        for (int i = 0; i < 4; ++i) {
            const Chord& ch = prog[static_cast<size_t>(i)];
            chords.push_back(ch);
            const bool last = (i == 3);
            if (isB) {
                melody.push_back(comp.bar(ch, pitch, 3, 12, false));
            } else if (s == 0 || (!last && i < 2) || (s == 1 && !last)) {
                melody.push_back(sectionA[static_cast<size_t>(i)]);
                pitch = sectionA[static_cast<size_t>(i)].back().index;
            } else {
                melody.push_back(comp.bar(ch, pitch, 0, 9, last));
            }
        }
    }

    auto at = [&](int barNo, double eighth) {
        const double swingDelay = (static_cast<int>(eighth) % 2 == 1) ? st.swing * beat / 2 : 0.0;
        return (barNo * 4 + eighth / 2) * beat + swingDelay;
    };

    for (int bar = 0; bar < bars; ++bar) {
        const Chord& ch = chords[static_cast<size_t>(bar)];
        // Lead.
        for (const MelodyNote& n : melody[static_cast<size_t>(bar)])
            note(c, st.lead, at(bar, n.slot), n.length * beat / 2 * 0.9, st.root + pentaSemis(n.index), 0.5f);
        // Bass: root, fifth, and a pickup into the next bar.
        const int bassRoot = st.root - 24 + ch.bass;
        note(c, softBass(), at(bar, 0), beat * 0.9, bassRoot, 0.5f);
        note(c, softBass(), at(bar, 3), beat * 0.4, bassRoot + 7, 0.35f);
        note(c, softBass(), at(bar, 4), beat * 0.9, bassRoot + 7, 0.4f);
        note(c, softBass(), at(bar, 7), beat * 0.4, bassRoot + 12, 0.3f);
        // Off-beat chord stabs.
        for (int e : {1, 3, 5, 7})
            for (int t : ch.tones) note(c, st.keys, at(bar, e), beat * 0.3, st.root - 12 + t, 0.12f);
        if (st.pad)
            for (int t : ch.tones) note(c, pad(), at(bar, 0), beat * 3.7, st.root - 12 + t, 0.07f);
        if (st.sparkle && bar / 4 == 2)
            for (int e = 0; e < 16; ++e) {
                const int t = ch.tones[static_cast<size_t>(e % 3)] + (e / 3 % 2) * 12;
                note(c, bell(), (bar * 4 + e / 4.0) * beat, beat / 4, st.root + 12 + t, 0.07f);
            }
        // Drums.
        kick(c, at(bar, 0), 0.55f);
        kick(c, at(bar, 4), 0.45f);
        snare(c, drums, at(bar, 2), 0.2f);
        snare(c, drums, at(bar, 6), 0.2f);
        for (int e = 0; e < 8; ++e) hat(c, drums, at(bar, e), e % 2 ? 0.06f : 0.09f);
        if (st.shaker)
            for (int e = 0; e < 16; ++e) shaker(c, drums, (bar * 4 + e / 4.0) * beat, e % 2 ? 0.05f : 0.03f);
    }
    // The room is linear, so the turnaround can go through it apart and be mixed in after.
    Canvas fill = turnaround(st, beat, c.seconds(), melody.front().front().index, drums);
    c.reverb(0.16f, 0.045f);
    fill.reverb(0.16f, 0.045f);
    matchSeam(c, fill);
    normalize(c, kMusicLufs, kPeakCeilingDbtp);
    return c;
}

// Title screen: bells over a soft pad.
Canvas titleTheme() {
    return renderLoop({108, 72, 4, 31, bell(), marimba(), true, false, true, 0.12f});
}

// The machine: a bouncy marimba tune.
Canvas machineTheme() {
    return renderLoop({120, 74, 4, 47, marimba(), pluck(), false, true, false, 0.18f});
}

// Zone selection and the whack-the-loach game: brisker, with a shaker.
Canvas zoneTheme() {
    return renderLoop({132, 67, 4, 59, pluck(), marimba(), false, true, true, 0.1f});
}

// Caught: a quick rising fanfare ending on a bright major chord with a cymbal.
Canvas successSting() {
    Canvas c(kMusicRate, 2.6, false);
    Noise rng(71);
    const double s = 0.09;  // one step of the run
    const int run[] = {60, 64, 67, 69, 72, 76};
    for (int i = 0; i < 6; ++i) {
        note(c, brass(), i * s, s * 0.9, run[i], 0.35f);
        note(c, bell(), i * s, s, run[i] + 12, 0.25f);
        snare(c, rng, i * s, 0.08f + 0.02f * i);
    }
    const double hit = 6 * s;
    for (int n : {60, 64, 67, 72}) note(c, brass(), hit, 1.1, n, 0.28f);
    for (int n : {76, 79, 84}) note(c, bell(), hit, 1.2, n, 0.25f);
    note(c, softBass(), hit, 1.0, 36, 0.6f);
    kick(c, hit, 0.7f);
    noiseBurst(c, rng, hit, 1.6, 7500, 0.8f, 0.25f, 0.6f, 0.003f);
    c.reverb(0.2f, 0.05f);
    c.fadeEdges(0.001, 0.3);
    normalize(c, kMusicLufs, kPeakCeilingDbtp);
    return c;
}

// Missed: a slowing, drooping phrase down the scale that ends on a wobbly low note.
Canvas failSting() {
    Canvas c(kMusicRate, 2.3, false);
    const int fall[] = {69, 67, 64, 62};
    double t = 0;
    for (int i = 0; i < 4; ++i) {
        const double len = 0.2 + 0.04 * i;
        note(c, brass(), t, len * 0.9, fall[i] - 12, 0.45f, -0.5);
        note(c, marimba(), t, len, fall[i], 0.3f);
        t += len;
    }
    Voice droop = brass();
    droop.vibratoDepth = 0.4f;
    droop.vibratoHz = 6.0f;
    note(c, droop, t, 0.8, 48, 0.5f, -1.5);
    note(c, softBass(), t, 0.8, 36, 0.45f);
    kick(c, t, 0.4f);
    c.reverb(0.15f, 0.04f);
    c.fadeEdges(0.001, 0.3);
    normalize(c, kMusicLufs, kPeakCeilingDbtp);
    return c;
}

}  // namespace

const std::vector<Track>& tracks() {
    static const std::vector<Track> list = {
        {"fengmianyinyue.mp3", titleTheme, true},
        {"changjingyinyue.mp3", machineTheme, true},
        {"JIngjiBack.mp3", zoneTheme, true},
        {"zhuabuchenggong.mp3", successSting, false},
        {"zhuabushibei.mp3", failSting, false},
    };
    return list;
}

}  // namespace artgen::audio

// Small additive/noise synthesiser that renders the game's effects and music into float buffers.
#include "tools/artgen/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace artgen::audio {
namespace {

// Builds sounds by adding computed samples into a Canvas, which owns the buffer and decides
// whether writes past its end wrap or are dropped. Notes, sweeps and noise bursts are the
// generators, and the drum pieces are fixed settings of them. Because generators only add,
// overlapping sounds simply mix, and the sum may pass 1. Scaling, limiting, edge fades and reverb
// rework the whole buffer, so they belong after the sounds they should affect. Noise keeps its
// state between calls, so reordering calls that share a generator changes the result.
constexpr double kTwoPi = 6.283185307179586;

// RBJ band-pass biquad (constant peak gain).
class BandPass {
public:
    // Coefficients are divided by a0 in advance, and the middle input coefficient is zero, so it
    // has no field. The centre must lie between 0 and half the rate and q above 0: that keeps
    // alpha positive and a2 below 1, without which the output would grow.
    BandPass(float centre, float q, int rate) {
        const double w = kTwoPi * centre / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = static_cast<float>(alpha / a0);
        b2_ = -b0_;
        a1_ = static_cast<float>(-2.0 * std::cos(w) / a0);
        a2_ = static_cast<float>((1.0 - alpha) / a0);
    }
    float run(float x) {
        const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older value must be shifted first, or both history slots would hold the newest
        // sample.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float b0_, b2_, a1_, a2_;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Feedback comb with a damped loop, the body of the room.
class Comb {
public:
    // At least one slot, so that the modulo never divides by zero when a tiny room truncates to
    // length 0.
    explicit Comb(size_t length) : line_(std::max<size_t>(length, 1), 0.0f) {}
    float run(float x, float feedback, float damp) {
        const float out = line_[pos_];
        // A one-pole low-pass inside the loop: with damp 0.35, 65% of the new echo mixes with 35%
        // of the stored value, so high frequencies die sooner than low ones. Its steady gain is 1,
        // so a feedback below 1 makes the echoes fade.
        store_ = out * (1.0f - damp) + store_ * damp;
        line_[pos_] = x + store_ * feedback;
        pos_ = (pos_ + 1) % line_.size();
        return out;
    }

private:
    std::vector<float> line_;
    size_t pos_ = 0;
    float store_ = 0;
};

// Spreads each echo into a series. An impulse of 1 leaves as -1 at once, then as 1, 0.5, 0.25 and
// so on, one line length apart.
class AllPass {
public:
    explicit AllPass(size_t length) : line_(std::max<size_t>(length, 1), 0.0f) {}
    float run(float x) {
        const float delayed = line_[pos_];
        const float out = delayed - x;
        line_[pos_] = x + delayed * 0.5f;
        pos_ = (pos_ + 1) % line_.size();
        return out;
    }

private:
    std::vector<float> line_;
    size_t pos_ = 0;
};

}  // namespace

Canvas::Canvas(int rate, double seconds, bool loop)
    : rate_(rate), loop_(loop), data_(static_cast<size_t>(std::lround(seconds * rate)), 0.0f) {}

// Times at or before zero give index 0, as a negative value must not reach the unsigned cast. The
// result may lie past the end, so callers cap it or rely on add.
size_t Canvas::at(double seconds) const {
    return seconds <= 0 ? 0 : static_cast<size_t>(std::lround(seconds * rate_));
}

void Canvas::add(size_t index, float value) {
    if (data_.empty()) return;
    if (index >= data_.size()) {
        if (!loop_) return;
        // With 1000 samples, index 2300 lands on 300, so even a tail longer than the loop folds
        // in. The empty check above keeps this from dividing by zero.
        index %= data_.size();
    }
    data_[index] += value;
}

void Canvas::scale(double gain) {
    for (float& s : data_) s = static_cast<float>(s * gain);
}

void Canvas::limitPeaks(float ceiling) {
    const size_t n = data_.size();
    if (n == 0 || ceiling <= 0) return;
    // A buffer already under the ceiling is left untouched, bit for bit.
    if (std::none_of(data_.begin(), data_.end(), [&](float s) { return std::fabs(s) > ceiling; })) return;
    const long ahead = std::max(1L, std::lround(0.0015 * rate_));
    auto wrap = [&](long i) -> long {
        // The remainder of a negative number is negative in C++, so the length is added before a
        // second modulo: -3 in 100 samples becomes 97. One-shots repeat their edge sample instead.
        if (loop_) return ((i % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n);
        return std::clamp(i, 0L, static_cast<long>(n) - 1);
    };
    // The gain each sample needs, held for `ahead` either side, then averaged over `ahead`: the
    // average at a peak covers held values only, so it reaches the peak's gain there.
    std::vector<double> need(n), held(n), gain(n);
    for (size_t i = 0; i < n; ++i) {
        const float a = std::fabs(data_[i]);
        need[i] = a > ceiling ? ceiling / a : 1.0;
    }
    for (long i = 0; i < static_cast<long>(n); ++i) {
        double g = 1.0;
        for (long k = -ahead; k <= ahead; ++k) g = std::min(g, need[static_cast<size_t>(wrap(i + k))]);
        held[static_cast<size_t>(i)] = g;
    }
    for (long i = 0; i < static_cast<long>(n); ++i) {
        double sum = 0;
        // At 32 kHz, ahead is 48, so this averages 49 values, 24 on either side. That reach must
        // stay within the held range, or the gain at a peak would rise above what the peak needs.
        for (long k = -ahead / 2; k <= ahead / 2; ++k) sum += held[static_cast<size_t>(wrap(i + k))];
        gain[static_cast<size_t>(i)] = sum / static_cast<double>(2 * (ahead / 2) + 1);
    }
    // Recovery: the gain may rise only slowly.
    const double recover = 1.0 - std::exp(-1.0 / (0.04 * rate_));
    double g = 1.0;
    // For a loop, the first pass changes no samples; it only carries the gain from the end round
    // to the start, and the second applies it.
    for (int pass = loop_ ? 2 : 1; pass > 0; --pass)
        for (size_t i = 0; i < n; ++i) {
            // Falls follow the smoothed gain at once and only rises are slowed. Since g never
            // exceeds gain[i], slow recovery cannot let a peak back over the ceiling.
            g = std::min(gain[i], g + (1.0 - g) * recover);
            if (pass == 1) data_[i] = static_cast<float>(data_[i] * g);
        }
}

void Canvas::fadeEdges(double inSeconds, double outSeconds) {
    const size_t n = data_.size();
    const size_t in = std::min(n, at(inSeconds));
    const size_t out = std::min(n, at(outSeconds));
    // With four samples the factors are 0, 0.25, 0.5 and 0.75, so the outermost sample becomes
    // silent. A zero length skips the loop and its division. Fades that overlap in a short sound
    // multiply.
    for (size_t i = 0; i < in; ++i) data_[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) data_[n - 1 - i] *= static_cast<float>(i) / out;
}

void Canvas::reverb(float wet, float roomSeconds) {
    if (data_.empty()) return;
    // Mutually prime delays, scaled by the room size.
    static constexpr std::array<double, 4> kComb = {1.0, 1.137, 1.283, 1.421};
    static constexpr std::array<double, 2> kAll = {0.173, 0.061};
    std::vector<Comb> combs;
    // A room of 1/32 s at 32 kHz gives delays of about 1000, 1137, 1283 and 1421 samples; the
    // uneven ratios keep the echoes from piling up together.
    for (double k : kComb) combs.emplace_back(static_cast<size_t>(k * roomSeconds * rate_));
    std::vector<AllPass> alls;
    for (double k : kAll) alls.emplace_back(static_cast<size_t>(k * roomSeconds * rate_));

    const std::vector<float> dry = data_;
    auto process = [&](float x) {
        float sum = 0;
        // The combs run side by side, each on a quarter of the input, so their sum stays near the
        // level of one; the all-passes then run in series.
        for (Comb& c : combs) sum += c.run(x * 0.25f, 0.80f, 0.35f);
        for (AllPass& a : alls) sum = a.run(sum);
        return sum;
    };
    if (loop_)
        for (float x : dry) process(x);  // warm the room with the loop's end
    // The dry signal stays at full level and the room is added on top, so peaks can grow: limit
    // after this, not before. A one-shot's tail is cut at the buffer's end, so it needs room left
    // there.
    for (size_t i = 0; i < dry.size(); ++i) data_[i] = dry[i] + wet * process(dry[i]);
}

float Noise::next() { return uniform() * 2.0f - 1.0f; }

float Noise::uniform() {
    // These shifts would keep a zero state at zero for ever, which is why the constructor replaces
    // a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the largest result, 16777215 / 16777216, stays below
    // 1.
    return static_cast<float>(state_ >> 8) / 16777216.0f;
}

// A range of zero or less returns 0 without drawing a number, so the noise that follows is
// unchanged.
int Noise::below(int n) { return n <= 0 ? 0 : static_cast<int>(uniform() * n) % n; }

// Note 69 is 440 Hz, and every 12 notes double it: 81 gives 880 Hz.
float midiToHz(double note) { return static_cast<float>(440.0 * std::pow(2.0, (note - 69.0) / 12.0)); }

// The values are positional: partials, attack, release, then vibrato rate and depth. Partial
// levels are not normalised, so these can add up to 1.38 before the note's own level applies.
Voice marimba() { return Voice{{{1, 1.0f, 0.40f}, {4, 0.30f, 0.05f}, {10, 0.08f, 0.015f}}, 0.002f, 0.05f}; }
Voice bell() { return Voice{{{1, 1.0f, 0.9f}, {2.76f, 0.35f, 0.35f}, {5.40f, 0.18f, 0.12f}, {8.93f, 0.06f, 0.05f}}, 0.001f, 0.2f}; }
Voice pluck() { return Voice{{{1, 1.0f, 0.25f}, {2, 0.45f, 0.12f}, {3, 0.22f, 0.07f}, {5, 0.08f, 0.04f}}, 0.002f, 0.04f}; }
Voice softBass() { return Voice{{{1, 1.0f, 0.6f}, {2, 0.35f, 0.3f}, {3, 0.10f, 0.15f}}, 0.006f, 0.06f}; }
Voice pad() {
    // The 1.004 partial beats slowly against the fundamental: at 440 Hz it sounds at 441.76,
    // swelling about 1.8 times a second. Zero decays hold the tone until release.
    return Voice{{{1, 0.6f, 0}, {1.004f, 0.6f, 0}, {2, 0.25f, 0}, {3, 0.10f, 0}, {4, 0.05f, 0}}, 0.12f, 0.25f, 4.5f, 0.06f};
}
Voice brass() {
    return Voice{{{1, 1.0f, 0}, {2, 0.7f, 0}, {3, 0.5f, 0}, {4, 0.3f, 0}, {5, 0.18f, 0}, {6, 0.1f, 0}}, 0.03f, 0.08f, 5.5f, 0.12f};
}

void note(Canvas& c, const Voice& v, double start, double length, double midi, float level, double glide) {
    const int rate = c.rate();
    const double total = length + v.release;
    const size_t n = static_cast<size_t>(total * rate);
    const size_t first = c.at(start);
    const double base = midiToHz(midi);
    // Slightly under half the rate. Partials above it are skipped, since they would fold back as
    // false lower tones; the test runs per sample because glide and vibrato move the pitch.
    const double nyquist = rate * 0.45;
    std::vector<double> phase(v.partials.size(), 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double env = v.attack > 0 ? std::min(1.0, t / v.attack) : 1.0;
        if (t > length) env *= std::max(0.0, 1.0 - (t - length) / std::max(1e-4f, v.release));
        // The glide spans the release too: 2 semitones over 0.9 s held plus 0.1 s release have
        // moved 1.8 when the release begins.
        const double bend = glide * (t / total) + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t);
        const double f = base * std::pow(2.0, bend / 12.0);
        double sum = 0;
        for (size_t k = 0; k < v.partials.size(); ++k) {
            const Partial& p = v.partials[k];
            const double fk = f * p.ratio;
            if (fk >= nyquist) continue;
            // Phase is accumulated step by step, because computing it as frequency times time
            // would make the wave jump whenever the pitch bends.
            phase[k] += kTwoPi * fk / rate;
            const double decay = p.decay > 0 ? std::exp(-t / p.decay) : 1.0;
            sum += p.level * decay * std::sin(phase[k]);
        }
        c.add(first + i, static_cast<float>(sum * env * level));
    }
}

void sweep(Canvas& c, double start, double length, float f0, float f1, float level, float decay, float harmonics) {
    const int rate = c.rate();
    const size_t n = static_cast<size_t>(length * rate);
    const size_t first = c.at(start);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Equal times give equal pitch ratios, so a sweep from 150 to 42 Hz passes about 79 Hz
        // halfway. Both frequencies must be above zero.
        const double f = f0 * std::pow(static_cast<double>(f1) / f0, t / length);
        phase += kTwoPi * f / rate;
        double s = std::sin(phase);
        if (harmonics > 0 && 3 * f < rate * 0.45) s += harmonics * std::sin(3 * phase) / 3;
        // A 2 ms rise avoids a click at the start, and the last 10 ms fade to zero because the
        // decay alone does not: the kick still has about 8% left after 0.32 s.
        const double env = std::min(1.0, t / 0.002) * std::exp(-t / decay) * std::min(1.0, (length - t) / 0.01);
        c.add(first + i, static_cast<float>(s * env * level));
    }
}

void noiseBurst(Canvas& c, Noise& rng, double start, double length, float centreHz, float q, float level,
                float decay, float attack) {
    const int rate = c.rate();
    const size_t n = static_cast<size_t>(length * rate);
    const size_t first = c.at(start);
    const bool filtered = centreHz > 0;
    BandPass bp(filtered ? std::min(centreHz, rate * 0.45f) : 1000.0f, q > 0 ? q : 1.0f, rate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // One draw per sample, so changing a burst's length also changes all later noise from the
        // same generator.
        float s = rng.next();
        // Doubling makes up for part of the level lost outside the band.
        if (filtered) s = bp.run(s) * 2.0f;
        const double env = std::min(1.0, t / std::max(1e-4f, attack)) * std::exp(-t / decay) *
                           std::min(1.0, (length - t) / 0.005);
        c.add(first + i, static_cast<float>(s * env * level));
    }
}

void kick(Canvas& c, double start, float level) { sweep(c, start, 0.32, 150, 42, level, 0.13f); }

// Noise gives the rattle, and a short tone falling from 210 to 170 Hz at half level gives the
// body.
void snare(Canvas& c, Noise& rng, double start, float level) {
    noiseBurst(c, rng, start, 0.2, 2200, 0.6f, level, 0.06f);
    sweep(c, start, 0.12, 210, 170, level * 0.5f, 0.04f);
}

void hat(Canvas& c, Noise& rng, double start, float level) {
    noiseBurst(c, rng, start, 0.06, 8500, 1.2f, level, 0.018f);
}

void shaker(Canvas& c, Noise& rng, double start, float level) {
    // The 12 ms attack gives a softer onset than the hat's. Decay runs from the start, so the
    // envelope peaks at about 0.62 of the level.
    noiseBurst(c, rng, start, 0.09, 6000, 1.5f, level, 0.025f, 0.012f);
}

}  // namespace artgen::audio

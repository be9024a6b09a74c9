// Loudness as a listener hears it: K-weighted, gated integrated loudness (ITU-R BS.1770, EBU R128)
// measured with libebur128, plus the level and waveform of a loop's seam.
#include "tools/artgen/audio/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace artgen::audio {
namespace {

struct StateDeleter {
    void operator()(ebur128_state* st) const { ebur128_destroy(&st); }
};
using Meter = std::unique_ptr<ebur128_state, StateDeleter>;

// ebur128_init fills process-wide tables (the same values every time); the tracks are measured on
// several threads, so one start at a time.
std::mutex meterStart;

Meter meter(int rate, int mode) {
    const std::lock_guard<std::mutex> lock(meterStart);
    return Meter(ebur128_init(1, static_cast<unsigned long>(rate), mode));
}

// One of libebur128's loudness queries, with silence (minus infinity) and failure as kSilenceLufs.
double lufsOf(int (*query)(ebur128_state*, double*), ebur128_state* st) {
    double lufs = kSilenceLufs;
    if (query(st, &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) return kSilenceLufs;
    return std::max(lufs, kSilenceLufs);
}

void feed(ebur128_state* st, const std::vector<float>& s, size_t from, size_t count) {
    if (count > 0) ebur128_add_frames_float(st, s.data() + from, count);
}

}  // namespace

Level measureLevel(const Canvas& sound) {
    Level out;
    Meter m = meter(sound.rate(), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!m || sound.size() == 0) return out;
    const std::vector<float>& s = sound.samples();
    feed(m.get(), s, 0, s.size());
    const size_t block = static_cast<size_t>(sound.rate()) * 2 / 5;
    if (s.size() < block) {
        const std::vector<float> silence(block - s.size(), 0.0f);
        feed(m.get(), silence, 0, silence.size());
    }
    double peak = 0;
    out.integrated = lufsOf(ebur128_loudness_global, m.get());
    if (ebur128_true_peak(m.get(), 0, &peak) == EBUR128_SUCCESS && peak > 0) out.truePeak = 20 * std::log10(peak);
    return out;
}

void normalize(Canvas& sound, double lufs, double ceilingDbtp) {
    // Limiting lowers the loudness a little, so the two alternate until both hold.
    for (int round = 0; round < 20; ++round) {
        const Level l = measureLevel(sound);
        if (l.integrated <= kSilenceLufs) return;
        const double gainDb = lufs - l.integrated;
        sound.scale(std::pow(10.0, gainDb / 20));
        const double peakDb = l.truePeak + gainDb;
        if (peakDb <= ceilingDbtp) return;
        float samplePeak = 0;
        for (float s : sound.samples()) samplePeak = std::max(samplePeak, std::fabs(s));
        // The limiter sees samples only: aim below the ceiling by the excess, with a little room
        // for peaks between samples.
        sound.limitPeaks(samplePeak * static_cast<float>(std::pow(10.0, (ceilingDbtp - 0.2 - peakDb) / 20)));
    }
}

Seam measureSeam(const Canvas& loop) {
    Seam out;
    const std::vector<float>& s = loop.samples();
    const size_t n = s.size();
    const size_t window = static_cast<size_t>(loop.rate()) * 2 / 5;
    if (n < 2 * window) return out;
    Meter m = meter(loop.rate(), EBUR128_MODE_M);
    if (!m) return out;
    // Once round the loop to settle the filters, then the end, then on past the seam into the start.
    feed(m.get(), s, 0, n);
    out.endLufs = lufsOf(ebur128_loudness_momentary, m.get());
    feed(m.get(), s, 0, window);
    out.startLufs = lufsOf(ebur128_loudness_momentary, m.get());

    // The waveform: the seam's second difference against the neighbourhood's, so a noisy loop may
    // have rough samples at its seam but a tone may not.
    auto at = [&](long i) { return static_cast<double>(s[static_cast<size_t>(i < 0 ? i + static_cast<long>(n) : i)]); };
    auto d2 = [&](long i) { return at(i + 1) - 2 * at(i) + at(i - 1); };
    const long near = loop.rate() / 20;
    double sum = 0;
    for (long i = -near; i <= near; ++i)
        if (i < -1 || i > 0) sum += d2(i) * d2(i);
    const double rms = std::sqrt(sum / static_cast<double>(2 * near - 1));
    const double seam = std::max(std::fabs(d2(0)), std::fabs(d2(-1)));
    out.stepRatio = rms > 1e-9 ? seam / rms : (seam > 1e-6 ? 1e9 : 0);
    return out;
}

}  // namespace artgen::audio

// Small additive/noise synthesiser that renders the game's effects and music into float buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artgen::audio {

// A mono buffer of samples in [-1, 1]. In loop mode every write past the end wraps to the start,
// so a rendered loop is exactly periodic and its waveform runs on across the seam.
class Canvas {
public:
    Canvas(int rate, double seconds, bool loop);

    int rate() const { return rate_; }
    bool loops() const { return loop_; }
    size_t size() const { return data_.size(); }
    double seconds() const { return static_cast<double>(data_.size()) / rate_; }
    size_t at(double seconds) const;  // sample index of a time, rounded

    void add(size_t index, float value);  // drops writes past the end unless looping
    const std::vector<float>& samples() const { return data_; }
    std::vector<float>& samples() { return data_; }

    // Multiplies every sample by a gain (linear).
    void scale(double gain);
    // Lowers the few samples louder than ceiling (linear) with a smooth gain: it falls over 1.5 ms
    // before a peak and recovers over about 40 ms, so the peak is tamed without a click. Loops
    // wrap round, so the gain at the start follows on from the end.
    void limitPeaks(float ceiling);
    // Short fades at both ends of a one-shot sound, so it starts and stops without a click.
    void fadeEdges(double inSeconds, double outSeconds);
    // A light room (combs + all-passes). Looping buffers are run twice so the tail wraps round.
    void reverb(float wet, float roomSeconds);

private:
    int rate_;
    bool loop_;
    std::vector<float> data_;
};

// Deterministic noise, so every build writes the same files.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next();              // uniform in [-1, 1)
    float uniform();           // uniform in [0, 1)
    int below(int n);          // uniform in 0 .. n - 1
private:
    uint32_t state_;
};

float midiToHz(double note);

// Partial of an additive voice: frequency ratio to the fundamental, level, decay time constant
// in seconds (0: lasts the whole note).
struct Partial {
    float ratio;
    float level;
    float decay;
};

struct Voice {
    std::vector<Partial> partials;
    float attack = 0.004f;    // seconds to full level
    float release = 0.03f;    // seconds of fade after the held length
    float vibratoHz = 0;      // pitch wobble
    float vibratoDepth = 0;   // semitones
};

// Ready-made timbres.
Voice marimba();
Voice bell();
Voice pluck();
Voice softBass();
Voice pad();
Voice brass();

// Adds one note: start and held length in seconds, pitch as a (fractional) MIDI note, level 0..1.
// glide: semitones the pitch moves over the note (negative falls).
void note(Canvas& c, const Voice& v, double start, double length, double midi, float level,
          double glide = 0);

// Adds a tone whose frequency sweeps exponentially from f0 to f1 (Hz) with an exponential decay.
void sweep(Canvas& c, double start, double length, float f0, float f1, float level, float decay,
           float harmonics = 0);

// Adds filtered noise: a band around centreHz (0: white), exponential decay, attack in seconds.
void noiseBurst(Canvas& c, Noise& rng, double start, double length, float centreHz, float q,
                float level, float decay, float attack = 0.001f);

// Drum kit pieces.
void kick(Canvas& c, double start, float level);
void snare(Canvas& c, Noise& rng, double start, float level);
void hat(Canvas& c, Noise& rng, double start, float level);
void shaker(Canvas& c, Noise& rng, double start, float level);

}  // namespace artgen::audio

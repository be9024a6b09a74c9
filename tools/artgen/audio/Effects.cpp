// The game's sound effects: short synthesised one-shots and two seamless loops.
#include "tools/artgen/audio/Effects.h"

#include <cmath>

#include "tools/artgen/audio/Levels.h"
#include "tools/artgen/audio/Loudness.h"

namespace artgen::audio {
namespace {

Canvas oneShot(double seconds) { return Canvas(kEffectRate, seconds, false); }

// Every effect, the frequent taps and the long loops too, measures the same integrated loudness.
void level(Canvas& c) { normalize(c, kEffectLufs, kPeakCeilingDbtp); }

void finish(Canvas& c) {
    c.fadeEdges(0.001, 0.02);
    level(c);
}

// A small metallic strike: inharmonic partials like a coin or a tiny bell.
Voice coinVoice() { return Voice{{{1, 1.0f, 0.18f}, {2.32f, 0.5f, 0.12f}, {3.86f, 0.3f, 0.08f}, {5.61f, 0.15f, 0.05f}}, 0.0005f, 0.05f}; }

// Button press: a bright, round blip.
Canvas uiClick() {
    Canvas c = oneShot(0.09);
    Noise rng(11);
    sweep(c, 0, 0.08, 1500, 780, 0.8f, 0.022f);
    noiseBurst(c, rng, 0, 0.02, 4200, 1.0f, 0.25f, 0.004f);
    finish(c);
    return c;
}

// Coin into the slot: two metallic bounces, then the clunk inside the machine.
Canvas coinInsert() {
    Canvas c = oneShot(0.5);
    Noise rng(12);
    const Voice v = coinVoice();
    note(c, v, 0.0, 0.2, 93, 1.0f);
    note(c, v, 0.075, 0.15, 93.3, 0.55f);
    note(c, v, 0.13, 0.1, 93.1, 0.3f);
    sweep(c, 0.26, 0.12, 320, 120, 0.7f, 0.035f);
    noiseBurst(c, rng, 0.26, 0.05, 1800, 0.8f, 0.35f, 0.01f);
    finish(c);
    return c;
}

// The loach leaps out of the pond: a splash with droplets and a rising bloop.
Canvas splash() {
    Canvas c = oneShot(0.55);
    Noise rng(13);
    sweep(c, 0, 0.12, 260, 780, 0.7f, 0.06f);
    noiseBurst(c, rng, 0.01, 0.45, 1300, 0.7f, 0.9f, 0.11f, 0.012f);
    noiseBurst(c, rng, 0.02, 0.3, 3200, 1.2f, 0.35f, 0.06f, 0.005f);
    for (int i = 0; i < 7; ++i) {
        const double t = 0.06 + 0.05 * i + 0.02 * rng.uniform();
        const float f = 700.0f + 900.0f * rng.uniform();
        sweep(c, t, 0.045, f, f * 1.8f, 0.25f - 0.025f * i, 0.015f);
    }
    finish(c);
    return c;
}

// The loach sways in the air: a wobbling, springy "boing".
Canvas sway() {
    Canvas c = oneShot(0.6);
    Voice v{{{1, 1.0f, 0.35f}, {2, 0.3f, 0.2f}, {3, 0.12f, 0.1f}}, 0.004f, 0.08f, 9.0f, 1.2f};
    note(c, v, 0.0, 0.28, 64, 0.9f, 5);
    note(c, v, 0.22, 0.3, 67, 0.7f, 4);
    finish(c);
    return c;
}

// A pat on the screen while grabbing: a soft, short thump (heard many times a second).
Canvas pat() {
    Canvas c = oneShot(0.1);
    Noise rng(14);
    sweep(c, 0, 0.09, 230, 95, 0.9f, 0.03f);
    noiseBurst(c, rng, 0, 0.025, 2600, 0.9f, 0.3f, 0.006f);
    finish(c);
    return c;
}

// The loach struggles in the hand (loops): quick wet wriggles and a squeaky wobble.
Canvas struggle() {
    Canvas c(kEffectRate, 1.2, true);
    Noise rng(15);
    for (int i = 0; i < 14; ++i) {
        const double t = i * (1.2 / 14) + 0.01 * rng.uniform();
        noiseBurst(c, rng, t, 0.09, i % 2 ? 900.0f : 1500.0f, 1.4f, 0.7f + 0.2f * rng.uniform(), 0.03f, 0.006f);
    }
    Voice squeak{{{1, 0.5f, 0}, {2, 0.15f, 0}}, 0.05f, 0.1f, 11.0f, 1.5f};
    note(c, squeak, 0.1, 0.35, 79, 0.2f, 3);
    note(c, squeak, 0.7, 0.3, 81, 0.15f, -3);
    level(c);
    return c;
}

// A caught loach squirms in the closed hand (loops): slower, squelchy, with a little squeak.
Canvas squirm() {
    Canvas c(kEffectRate, 1.5, true);
    Noise rng(16);
    for (int i = 0; i < 9; ++i) {
        const double t = i * (1.5 / 9) + 0.03 * rng.uniform();
        noiseBurst(c, rng, t, 0.14, 480.0f + 200.0f * rng.uniform(), 3.0f, 0.8f, 0.05f, 0.015f);
    }
    sweep(c, 0.4, 0.12, 900, 1350, 0.18f, 0.06f);
    sweep(c, 1.1, 0.12, 1100, 800, 0.14f, 0.06f);
    level(c);
    return c;
}

// A level gained or a catch won: a rising pentatonic bell run landing on a major chord.
Canvas winJingle() {
    Canvas c = oneShot(1.4);
    const int run[] = {72, 74, 76, 79, 81, 84};
    for (int i = 0; i < 6; ++i) note(c, bell(), 0.07 * i, 0.1, run[i], 0.55f);
    for (int n : {72, 76, 79, 84}) note(c, marimba(), 0.45, 0.5, n, 0.45f);
    note(c, bell(), 0.45, 0.6, 88, 0.35f);
    c.reverb(0.18f, 0.035f);
    finish(c);
    return c;
}

// A grab that failed: a drooping, wobbly horn.
Canvas failHorn() {
    Canvas c = oneShot(1.3);
    const Voice v = brass();
    note(c, v, 0.0, 0.2, 67, 0.6f, -0.6);
    note(c, v, 0.24, 0.2, 64, 0.6f, -0.6);
    note(c, v, 0.48, 0.2, 62, 0.6f, -0.6);
    Voice last = v;
    last.vibratoDepth = 0.35f;
    note(c, last, 0.72, 0.45, 60, 0.65f, -2.0);
    finish(c);
    return c;
}

// The treasure chest opens: a sparkling glissando up two octaves and a bright chord.
Canvas chestSparkle() {
    Canvas c = oneShot(1.6);
    Noise rng(17);
    const int scale[] = {0, 2, 4, 7, 9};
    for (int i = 0; i < 14; ++i) {
        const int n = 72 + 12 * (i / 5) + scale[i % 5];
        note(c, bell(), 0.035 * i, 0.08, n, 0.35f);
    }
    noiseBurst(c, rng, 0.0, 0.9, 7000, 2.0f, 0.12f, 0.35f, 0.2f);
    for (int n : {79, 84, 88, 91}) note(c, bell(), 0.52, 0.7, n, 0.3f);
    c.reverb(0.22f, 0.04f);
    finish(c);
    return c;
}

// Gold received: a shower of coin clinks and a final "ka-ching".
Canvas coinShower() {
    Canvas c = oneShot(0.95);
    Noise rng(18);
    const Voice v = coinVoice();
    for (int i = 0; i < 9; ++i) {
        const double t = 0.045 * i + 0.015 * rng.uniform();
        note(c, v, t, 0.12, 91 + rng.below(8), 0.5f + 0.3f * rng.uniform());
    }
    note(c, bell(), 0.42, 0.35, 88, 0.6f);
    note(c, bell(), 0.42, 0.35, 91, 0.45f);
    finish(c);
    return c;
}

// Whack-the-loach, right target: a bonk and a bright ding.
Canvas hitRight() {
    Canvas c = oneShot(0.55);
    Noise rng(19);
    sweep(c, 0, 0.1, 520, 160, 0.9f, 0.04f);
    noiseBurst(c, rng, 0, 0.03, 1500, 0.8f, 0.4f, 0.008f);
    note(c, bell(), 0.04, 0.25, 88, 0.55f);
    note(c, bell(), 0.04, 0.25, 95, 0.3f);
    finish(c);
    return c;
}

// Whack-the-loach, wrong target: a short low buzzer.
Canvas hitWrong() {
    Canvas c = oneShot(0.42);
    Voice buzz{{{1, 1.0f, 0}, {3, 0.5f, 0}, {5, 0.32f, 0}, {7, 0.22f, 0}, {9, 0.15f, 0}, {11, 0.1f, 0}}, 0.005f, 0.04f};
    note(c, buzz, 0, 0.36, 45, 0.5f);
    note(c, buzz, 0, 0.36, 45.9, 0.4f);
    finish(c);
    return c;
}

}  // namespace

const std::vector<Effect>& effects() {
    static const std::vector<Effect> list = {
        {"UICheck-1.wav", uiClick, false},     {"Toubi.wav", coinInsert, false},
        {"Niqiu-Jump-out.wav", splash, false}, {"Niqiu-Yaobai.wav", sway, false},
        {"jiemiandianji2.wav", pat, false},    {"Niqiu-zhengzha.wav", struggle, true},
        {"Niqiu-Zhuabu.wav", squirm, true},    {"Zhuabu-win.wav", winJingle, false},
        {"Zhuabu-fail.wav", failHorn, false},  {"GotBox.wav", chestSparkle, false},
        {"GotMoney.wav", coinShower, false},   {"DaNiqiu-Right.wav", hitRight, false},
        {"DaNiqiu-wrong.wav", hitWrong, false},
    };
    return list;
}

}  // namespace artgen::audio

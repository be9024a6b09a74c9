// Actions on opacity and visibility: fade in, out, to, and blink.
#pragma once
#include <cstdint>

#include "engine/action/ActionInterval.h"

namespace eng {

// Opacity from 0 to 255.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float d);
    void update(float t) override;
};

// Opacity from 255 to 0.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float d);
    void update(float t) override;
};

// Opacity from the current value to the given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t m_cTo = 255, m_cFrom = 255;
};

// n blinks over d seconds: each period of d/n is hidden for its first half and shown for
// the second; at the end (or when stopped) the original visibility comes back.
class Blink : public ActionInterval {
public:
    static Blink* create(float d, unsigned blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    unsigned m_uTimes = 1;
    bool m_bOriginalVisible = true;
};

}  // namespace eng

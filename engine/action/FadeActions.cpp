// Fades and blinking.
#include "engine/action/FadeActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

// Each class drives one property of its target from update(t), where t is the share of the
// duration that has passed. create clamps the arguments and hands the object to made, which sets
// the duration and autoreleases it. FadeTo and Blink also read the target's state in
// startWithTarget, which must therefore run before their first update.
template <class T>
static T* made(T* a, float d) {
    a->setDuration(d < 0 ? 0 : d);
    a->autorelease();
    return a;
}

// Clamping comes before the rounding and the cast, so a t outside 0 to 1 cannot wrap the byte: 255
// * 1.1 gives 255, not 25.
static uint8_t toOpacity(float v) { return static_cast<uint8_t>(std::lround(v < 0 ? 0 : v > 255 ? 255 : v)); }

FadeIn* FadeIn::create(float d) { return made(new FadeIn, d); }

void FadeIn::update(float t) {
    if (m_pTarget) m_pTarget->setOpacity(toOpacity(255 * t));
}

FadeOut* FadeOut::create(float d) { return made(new FadeOut, d); }

void FadeOut::update(float t) {
    if (m_pTarget) m_pTarget->setOpacity(toOpacity(255 * (1 - t)));
}

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* a = new FadeTo;
    a->m_cTo = opacity;
    return made(a, d);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_cFrom = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_pTarget) m_pTarget->setOpacity(toOpacity(m_cFrom + (float(m_cTo) - float(m_cFrom)) * t));
}

Blink* Blink::create(float d, unsigned blinks) {
    auto* a = new Blink;
    // Zero blinks become one, because update divides by this count.
    a->m_uTimes = blinks == 0 ? 1 : blinks;
    return made(a, d);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_bOriginalVisible = target->isVisible();
}

void Blink::update(float t) {
    if (!m_pTarget) return;
    if (t >= 1) {
        m_pTarget->setVisible(m_bOriginalVisible);
        return;
    }
    float slice = 1.f / static_cast<float>(m_uTimes);
    float within = std::fmod(t, slice);
    m_pTarget->setVisible(within >= slice / 2);
}

void Blink::stop() {
    // Puts the visibility back for a blink cut short in a hidden half.
    if (m_pTarget) m_pTarget->setVisible(m_bOriginalVisible);
    ActionInterval::stop();
}

}  // namespace eng

// The frame animation action.
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

// Keeps a frame boundary reached despite rounding in the frame times.
static constexpr float kProgressEpsilon = 1e-5f;

// The duration is fixed here: an animation of 0.5 s with 3 loops gives 1.5 s, and 0 loops count as
// one.
Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate;
    animation->retain();
    a->m_pAnimation = animation;
    a->setDuration(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops())));
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (m_pOriginalFrame) m_pOriginalFrame->release();
    m_pAnimation->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_pSprite = dynamic_cast<Sprite*>(target);
    // No frame index matches -1, so the first update always sets a frame.
    m_nShown = -1;
    if (m_pOriginalFrame) m_pOriginalFrame->release();
    m_pOriginalFrame = nullptr;
    if (m_pSprite && m_pAnimation->getRestoreOriginalFrame()) {
        m_pOriginalFrame = m_pSprite->displayFrame();
        // Held by the action itself, as the sprite shows other frames in the meantime.
        if (m_pOriginalFrame) m_pOriginalFrame->retain();
    }
}

// Clearing m_pSprite keeps a second stop from restoring the frame again.
void Animate::stop() {
    if (m_pSprite && m_pOriginalFrame) m_pSprite->setDisplayFrame(m_pOriginalFrame);
    m_pSprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = m_pAnimation->getFrames();
    if (!m_pSprite || frames.empty()) return;
    int count = static_cast<int>(frames.size());
    float loops = static_cast<float>(std::max(1u, m_pAnimation->getLoops()));
    // Position within the current loop, 0..1; the very end shows the last frame.
    float within = t >= 1 ? 1 : std::fmod(t * loops + kProgressEpsilon, 1.f);
    // With 4 frames and 2 loops, t = 0.625 gives position 1.25, so 0.25 within the loop and index
    // 1. At t = 1 the remainder would wrap to the first frame, hence the separate case.
    int index = t >= 1 ? count - 1 : std::min(count - 1, static_cast<int>(within * static_cast<float>(count) + kProgressEpsilon));
    if (index == m_nShown) return;
    m_nShown = index;
    m_pSprite->setDisplayFrame(frames[static_cast<std::size_t>(index)]);
}

}  // namespace eng

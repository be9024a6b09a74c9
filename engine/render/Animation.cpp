// Frame animations; frames are retained for as long as the animation lives.
#include "engine/render/Animation.h"

#include <new>

#include "engine/render/SpriteFrame.h"

namespace eng {

// Builds frame animations by reference counting: each way of adding a frame goes through
// addSpriteFrame, which takes one reference per entry, and the destructor gives them back.
Animation* Animation::create() {
    auto* a = new (std::nothrow) Animation();
    if (a) a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    Animation* a = create();
    if (!a) return nullptr;
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->m_delay = delay;
    a->m_loops = loops;
    return a;
}

Animation::~Animation() {
    // A frame listed twice was retained twice, so releasing once per entry balances the count.
    for (SpriteFrame* f : m_frames) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    m_frames.push_back(frame);
}

Animation* Animation::clone() const {
    Animation* a = createWithSpriteFrames(m_frames, m_delay, m_loops);
    if (a) a->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return a;
}

}  // namespace eng

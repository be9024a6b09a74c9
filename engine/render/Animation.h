// A frame animation: sprite frames shown in turn, each for the same delay.
#pragma once
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class SpriteFrame;

class Animation : public Ref {
public:
    // Returned in the deferred-release state. `delay` is seconds per frame.
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay = 0,
                                             unsigned loops = 1);
    ~Animation() override;

    // The frame is retained; null frames are ignored.
    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<SpriteFrame*>& getFrames() const { return m_frames; }

    void setDelayPerUnit(float seconds) { m_delay = seconds; }
    float getDelayPerUnit() const { return m_delay; }
    // Seconds of one loop: frames × delay.
    float getDuration() const { return float(m_frames.size()) * m_delay; }
    // Loops an Animate plays (1 by default).
    void setLoops(unsigned loops) { m_loops = loops; }
    unsigned getLoops() const { return m_loops; }
    // When set, an Animate shows the sprite's original frame again when it ends.
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }

    // A new animation sharing the frames (deferred-release state).
    Animation* clone() const;

protected:
    Animation() = default;

private:
    std::vector<SpriteFrame*> m_frames;
    float m_delay = 0;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace eng

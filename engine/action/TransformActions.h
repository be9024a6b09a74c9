// Actions on position, scale and rotation: move, scale, rotate, jump.
#pragma once
#include "engine/action/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace eng {

class MoveBy : public ActionInterval {
public:
    // Seconds, points; returned in the deferred-release state.
    static MoveBy* create(float d, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta, m_start;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_fEndX = 1, m_fEndY = 1;
    float m_fStartX = 1, m_fStartY = 1;
    float m_fDeltaX = 0, m_fDeltaY = 0;
};

// Multiplies the scale the target has when it starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return create(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;

private:
    float m_fFactorX = 1, m_fFactorY = 1;
};

// Turns the short way round to the angle (degrees, clockwise).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_fEnd = 0, m_fStart = 0, m_fDelta = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_fAngle = 0, m_fStart = 0;
};

// n jumps along the way, each a parabola `height` points high above the straight line.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& delta, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 m_delta, m_start;
    float m_fHeight = 0;
    unsigned m_uJumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& position, float height, unsigned jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 m_end;
};

}  // namespace eng

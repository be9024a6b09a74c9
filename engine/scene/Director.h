// The director: the scene stack, the frame loop, the design resolution and the input dispatchers.
#pragma once
#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"

namespace eng {

class ActionManager;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// How the design area meets a window of another shape.
// ExactFit: it fills the window, x and y scaled independently.
// ShowAll: it shows whole at the largest size that fits, one scale for both axes, centred;
// the rest of the window is bars, which show the clear colour and take no touches.
enum class ResolutionPolicy { ExactFit, ShowAll };

// Where the design area lands in an output: pixels per point along x and y, and the
// rectangle it covers in output pixels (origin top-left). Bars start on whole pixels.
struct DesignFit {
    float scaleX = 1, scaleY = 1;
    float left = 0, top = 0, width = 0, height = 0;
};
DesignFit fitDesign(const Size& designPoints, const Size& outputPixels, ResolutionPolicy policy);

class Director {
public:
    static Director* getInstance();

    // ---- scenes (each change takes effect in the next frame, after the timers) ----
    // The first scene; the same as replaceScene once one runs.
    void runWithScene(Scene* scene);
    // The running scene exits and is cleaned up (its actions and timers stopped).
    void replaceScene(Scene* scene);
    // The running scene exits without clean-up: its timers and actions pause, and resume
    // where they were when it shows again (its onEnter runs again then).
    void pushScene(Scene* scene);
    // Back to the scene below, cleaning up the popped one; popping the last one ends.
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return m_pRunningScene; }
    std::size_t getSceneCount() const { return m_scenes.size(); }

    // ---- sizes ----
    // The window's size in pixels (set by the backend; resizing fits the design area again).
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    // The size the game lays out in, in points (the window size until a design size is set),
    // and how it meets the window.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::ExactFit);
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    const Size& getWinSize() const { return m_winSize; }
    Size getWinSizeInPixels() const { return m_frameSize; }
    Size getVisibleSize() const { return m_winSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Pixels per point along x and y.
    float getScaleX() const { return m_fit.scaleX; }
    float getScaleY() const { return m_fit.scaleY; }
    // Window pixels (origin top-left) to points (origin bottom-left) and back, through the bars.
    Vec2 convertToGL(const Vec2& windowPixel) const;
    Vec2 convertToUI(const Vec2& point) const;
    // Whether a window pixel lies in a bar beside the design area.
    bool isInBar(const Vec2& windowPixel) const;
    // Texture pixels per point (2 for sheets authored at 2 pixels per point).
    void setContentScaleFactor(float scale) { m_fContentScaleFactor = scale > 0 ? scale : 1; }
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    // Points always map to the window through the design fit; kept for callers that ask.
    void setProjection2D() { m_bProjection2D = true; }

    // ---- the frame loop ----
    // Seconds per frame the backend aims for.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_dAnimationInterval; }
    void setDisplayStats(bool display) { m_bDisplayStats = display; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    // A stopped loop runs nothing (background); startAnimation restarts it.
    void stopAnimation() { m_bAnimationStopped = true; }
    void startAnimation() { m_bAnimationStopped = false; }
    bool isAnimationStopped() const { return m_bAnimationStopped; }
    // While paused, timers and actions stand still; drawing goes on.
    void pause() { m_bPaused = true; }
    void resume() { m_bPaused = false; }
    bool isPaused() const { return m_bPaused; }
    // Asks to leave the loop: the next frame tears the scenes down and shouldQuit() turns true.
    void end() { m_bPurgeRequested = true; }
    bool shouldQuit() const { return m_bQuit; }
    // One frame: the main-thread queue, the timers and actions, a pending scene change,
    // drawing (when a renderer is set), the deferred-release pool. While the loop is stopped
    // it only carries out a pending end.
    void mainLoop(float dt);
    // Seconds until a frame has work beyond drawing again: 0 when one is due every frame (a
    // pending scene change or end, a task queued for the main thread, a running action, a
    // per-frame update), else until the next timer, else +infinity. The backend may sleep
    // that long when the picture has not changed.
    double secondsUntilNextWork() const;
    // Not owned; null skips drawing (tests).
    void setRenderer(Renderer* renderer) { m_pRenderer = renderer; }
    Renderer* getRenderer() const { return m_pRenderer; }
    void setClearColor(const Color4B& color) { m_clearColor = color; }
    unsigned long getTotalFrames() const { return m_uTotalFrames; }
    // Seconds of the last frame, and frames per second averaged over the last half second.
    float getDeltaTime() const { return m_fDeltaTime; }
    float getFrameRate() const { return m_fFrameRate; }

    // Tears everything down at once (scenes, timers, handlers, pending releases) so the
    // next runWithScene starts afresh; tests call it between cases.
    void reset();

    // ---- services ----
    Scheduler* getScheduler() const { return m_pScheduler; }
    ActionManager* getActionManager() const { return m_pActionManager; }
    TouchDispatcher* getTouchDispatcher() { return &m_touchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() { return &m_keypadDispatcher; }
    Accelerometer* getAccelerometer() { return &m_accelerometer; }

    // ---- input from the backends (window pixels, origin top-left) ----
    // A touch that begins in a bar is dropped; one begun in the design area is followed
    // out into a bar to its end.
    void handleTouchBegin(int id, const Vec2& windowPixel);
    void handleTouchMove(int id, const Vec2& windowPixel);
    void handleTouchEnd(int id, const Vec2& windowPixel);
    void handleTouchCancel(int id, const Vec2& windowPixel);
    void handleKeyBack() { handleKey(KeypadKey::Back); }
    void handleKeyMenu() { handleKey(KeypadKey::Menu); }
    // Any keypad key, to the keypad delegates.
    void handleKey(KeypadKey key);
    void handleAcceleration(const Acceleration& acceleration);

private:
    Director();
    void setNextScene();
    void purge();
    Touch* updateTouch(int id, const Vec2& windowPixel, bool create);
    void finishTouch(int id);

    Scheduler* m_pScheduler;
    ActionManager* m_pActionManager;
    TouchDispatcher m_touchDispatcher;
    KeypadDispatcher m_keypadDispatcher;
    Accelerometer m_accelerometer;
    std::map<int, Touch*> m_touches;

    Scene* m_pRunningScene = nullptr;
    Scene* m_pNextScene = nullptr;
    std::vector<Scene*> m_scenes;

    Size m_frameSize{320, 480};
    Size m_winSize{320, 480};
    bool m_bHasDesignSize = false;
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
    DesignFit m_fit{1, 1, 0, 0, 320, 480};
    float m_fContentScaleFactor = 1;
    bool m_bProjection2D = true;

    Renderer* m_pRenderer = nullptr;
    Color4B m_clearColor{0, 0, 0, 255};
    double m_dAnimationInterval = 1.0 / 60;
    bool m_bDisplayStats = false;
    bool m_bAnimationStopped = false;
    bool m_bPaused = false;
    bool m_bPurgeRequested = false;
    bool m_bQuit = false;
    unsigned long m_uTotalFrames = 0;
    float m_fDeltaTime = 0;
    float m_fFrameRate = 0;
    float m_fRateTime = 0;
    unsigned m_uRateFrames = 0;
};

}  // namespace eng

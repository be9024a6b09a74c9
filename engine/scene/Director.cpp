// The director: scene stack, frame loop, resolution mapping and input entry points.
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

// Actions step before every other per-frame update.
static constexpr int kActionManagerPriority = -2147483647 - 1;

Director* Director::getInstance() {
    // Never destroyed: nodes may outlive static destruction order.
    static Director* director = new Director;
    return director;
}

// The action manager is driven as an ordinary scheduler update, with its own pointer as the
// target. purge and secondsUntilNextWork rely on that same pointer.
Director::Director() : m_pScheduler(new Scheduler), m_pActionManager(new ActionManager) {
    ActionManager* am = m_pActionManager;
    m_pScheduler->scheduleUpdate([am](float dt) { am->update(dt); }, am, kActionManagerPriority, false);
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_pRunningScene || !m_scenes.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    startAnimation();
}

// Swaps the top of the stack at once, but the running scene stays until setNextScene runs in the
// next frame.
void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (m_scenes.empty()) {
        pushScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene by itself can't drop its last
    // reference.
    scene->retain();
    m_scenes.back()->release();
    m_scenes.back() = scene;
    assignRetained(m_pNextScene, scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    m_scenes.push_back(scene);
    assignRetained(m_pNextScene, scene);
}

// Popping the last scene sets no next scene: it calls end(), and the running scene keeps its own
// reference until purge lets it go.
void Director::popScene() {
    if (m_scenes.empty()) return;
    m_scenes.back()->release();
    m_scenes.pop_back();
    if (m_scenes.empty()) {
        end();
        return;
    }
    assignRetained(m_pNextScene, m_scenes.back());
}

// With one scene left this is popScene, so it empties the stack and asks for the end.
void Director::popToRootScene() {
    if (m_scenes.size() <= 1) {
        popScene();
        return;
    }
    while (m_scenes.size() > 1) {
        Scene* s = m_scenes.back();
        m_scenes.pop_back();
        // Scenes under the running one are not running; the running one exits in setNextScene.
        if (s != m_pRunningScene) s->cleanup();
        s->release();
    }
    assignRetained(m_pNextScene, m_scenes.back());
}

// The stack, m_pNextScene and m_pRunningScene each hold a reference of their own. The pending
// pointer is cleared before any callback, so a scene change asked for in onExit or onEnter is kept
// for the next frame.
void Director::setNextScene() {
    Scene* next = m_pNextScene;
    m_pNextScene = nullptr;  // the reference moves to m_pRunningScene
    // Happens when a scene is pushed and popped within one frame: the running scene is pending
    // again, so only the extra reference goes and it neither exits nor enters.
    if (next == m_pRunningScene) {
        if (next) next->release();
        return;
    }
    if (Scene* old = m_pRunningScene) {
        old->onExitTransitionDidStart();
        old->onExit();
        // A scene still on the stack (under a pushed one) keeps its timers and actions.
        if (std::find(m_scenes.begin(), m_scenes.end(), old) == m_scenes.end()) old->cleanup();
        old->release();
    }
    // Set before onEnter, so getRunningScene() already gives the new scene inside its callbacks.
    m_pRunningScene = next;
    if (next) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// ---- sizes ----

DesignFit fitDesign(const Size& design, const Size& output, ResolutionPolicy policy) {
    DesignFit fit;
    fit.width = output.width;
    fit.height = output.height;
    // An empty size leaves both scales at 1, so convertToGL never divides by zero on its account.
    if (design.width <= 0 || design.height <= 0 || output.width <= 0 || output.height <= 0) return fit;
    fit.scaleX = output.width / design.width;
    fit.scaleY = output.height / design.height;
    if (policy == ResolutionPolicy::ExactFit || fit.scaleX == fit.scaleY) return fit;
    const float scale = std::min(fit.scaleX, fit.scaleY);
    fit.scaleX = fit.scaleY = scale;
    fit.width = design.width * scale;
    fit.height = design.height * scale;
    // Whole-pixel bars: the backends place the area on a pixel grid.
    fit.left = std::round((output.width - fit.width) / 2);
    fit.top = std::round((output.height - fit.height) / 2);
    return fit;
}

void Director::setFrameSize(float width, float height) {
    m_frameSize = {width, height};
    if (!m_bHasDesignSize) m_winSize = m_frameSize;
    m_fit = fitDesign(m_winSize, m_frameSize, m_policy);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    m_bHasDesignSize = true;
    m_winSize = {width, height};
    m_policy = policy;
    // Fits again with the current frame size; m_bHasDesignSize is already set, so setFrameSize
    // leaves the new m_winSize alone.
    setFrameSize(m_frameSize.width, m_frameSize.height);
}

// Measures y up from the bottom edge of the design area. In the fit with top 150, height 1620 and
// scale 3.375, bottom is 1770: pixel y 1770 gives 0 and pixel y 150 gives 480.
Vec2 Director::convertToGL(const Vec2& windowPixel) const {
    const float bottom = m_fit.top + m_fit.height;
    return {(windowPixel.x - m_fit.left) / m_fit.scaleX, (bottom - windowPixel.y) / m_fit.scaleY};
}

Vec2 Director::convertToUI(const Vec2& point) const {
    const float bottom = m_fit.top + m_fit.height;
    return {m_fit.left + point.x * m_fit.scaleX, bottom - point.y * m_fit.scaleY};
}

// The design area's edges count as inside it, and a point outside the window is not in a bar.
bool Director::isInBar(const Vec2& p) const {
    const bool inWindow = p.x >= 0 && p.y >= 0 && p.x <= m_frameSize.width && p.y <= m_frameSize.height;
    const bool inDesign = p.x >= m_fit.left && p.y >= m_fit.top && p.x <= m_fit.left + m_fit.width &&
                          p.y <= m_fit.top + m_fit.height;
    return inWindow && !inDesign;
}

// ---- frame loop ----

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) m_dAnimationInterval = seconds;
}

void Director::mainLoop(float dt) {
    // Checked before the stopped flag, so end() still works on a stopped loop.
    if (m_bPurgeRequested) {
        purge();
        m_bPurgeRequested = false;
        m_bQuit = true;
        return;
    }
    if (m_bAnimationStopped) return;
    m_fDeltaTime = dt;
    MainThreadQueue::instance().runPending();
    if (!m_bPaused) m_pScheduler->update(dt);
    // Runs after the timers and before drawing, so a change they ask for shows in this same frame;
    // it also runs while paused.
    if (m_pNextScene) setNextScene();
    if (m_pRenderer) {
        m_pRenderer->beginFrame(m_clearColor);
        if (m_pRunningScene) m_pRunningScene->visit(*m_pRenderer);
        m_pRenderer->endFrame();
    }
    // Drained last, so objects in the deferred-release state stay usable through the drawing.
    AutoreleasePool::instance().drain();
    ++m_uTotalFrames;
    m_fRateTime += dt;
    ++m_uRateFrames;
    // The rate is refreshed once at least half a second has built up: four frames of 0.125 s give
    // 4 / 0.5 = 8.
    if (m_fRateTime >= 0.5f) {
        m_fFrameRate = static_cast<float>(m_uRateFrames) / m_fRateTime;
        m_fRateTime = 0;
        m_uRateFrames = 0;
    }
}

// The tests follow mainLoop's order: a stopped loop ignores pending scenes and queued tasks, while
// a paused one still handles them and only its timers stand still. A new kind of work in mainLoop
// needs a test here, or the backend may sleep through it.
double Director::secondsUntilNextWork() const {
    if (m_bPurgeRequested) return 0;
    const double never = std::numeric_limits<double>::infinity();
    if (m_bAnimationStopped) return never;
    if (m_pNextScene || MainThreadQueue::instance().pendingCount() > 0) return 0;
    if (m_bPaused) return never;
    // The action manager's own update runs every frame; it has work only while an action runs.
    if (!m_pScheduler->isTargetPaused(m_pActionManager) && m_pActionManager->hasRunningActions()) return 0;
    return m_pScheduler->secondsUntilNextWork(m_pActionManager);
}

// The running scene goes first, with its exit callbacks, then the pending one, then the stack.
// Touches are released without a cancel event.
void Director::purge() {
    for (auto& [id, touch] : m_touches) touch->release();
    m_touches.clear();
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
        m_pRunningScene = nullptr;
    }
    if (m_pNextScene) {
        m_pNextScene->release();
        m_pNextScene = nullptr;
    }
    for (Scene* s : m_scenes) {
        s->cleanup();
        s->release();
    }
    m_scenes.clear();
    m_touchDispatcher.removeAllDelegates();
    m_pActionManager->removeAllActions();
    ActionManager* am = m_pActionManager;
    m_pScheduler->unscheduleAll();
    // unscheduleAll dropped the action manager's update as well; without this line no action would
    // step after a purge.
    m_pScheduler->scheduleUpdate([am](float dt) { am->update(dt); }, am, kActionManagerPriority, false);
    AutoreleasePool::instance().drain();
}

// Flags are cleared after purge, so an end() or pause() called from a scene's exit callbacks
// doesn't carry over. Sizes, resolution policy, renderer and clear colour are kept.
void Director::reset() {
    purge();
    MainThreadQueue::instance().clear();
    m_bPurgeRequested = false;
    m_bQuit = false;
    m_bPaused = false;
    m_bAnimationStopped = false;
    m_uTotalFrames = 0;
    m_pScheduler->setTimeScale(1);
}

// ---- input ----

Touch* Director::updateTouch(int id, const Vec2& windowPixel, bool create) {
    auto it = m_touches.find(id);
    Touch* touch;
    if (it == m_touches.end()) {
        if (!create) return nullptr;
        touch = new Touch;
        m_touches[id] = touch;
    } else {
        touch = it->second;
        if (create) {
            // A begin for an id still down: the old touch is over.
            std::vector<Touch*> old{touch};
            // Sent while the map's reference still holds the old touch, and with its last
            // position, since setTouchInfo runs only on the new one.
            m_touchDispatcher.touchesCancelled(old);
            touch->release();
            touch = new Touch;
            it->second = touch;
        }
    }
    touch->setTouchInfo(id, windowPixel, convertToGL(windowPixel));
    return touch;
}

void Director::finishTouch(int id) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    it->second->release();
    m_touches.erase(it);
}

void Director::handleTouchBegin(int id, const Vec2& windowPixel) {
    if (isInBar(windowPixel)) return;
    std::vector<Touch*> list{updateTouch(id, windowPixel, true)};
    m_touchDispatcher.touchesBegan(list);
}

void Director::handleTouchMove(int id, const Vec2& windowPixel) {
    Touch* t = updateTouch(id, windowPixel, false);
    if (!t) return;
    std::vector<Touch*> list{t};
    m_touchDispatcher.touchesMoved(list);
}

void Director::handleTouchEnd(int id, const Vec2& windowPixel) {
    Touch* t = updateTouch(id, windowPixel, false);
    if (!t) return;
    // finishTouch releases the map's reference, so this one keeps the touch alive through the
    // dispatch. The entry goes first, so a handler that begins the same id again gets a fresh
    // touch.
    t->retain();
    std::vector<Touch*> list{t};
    finishTouch(id);
    m_touchDispatcher.touchesEnded(list);
    t->release();
}

void Director::handleTouchCancel(int id, const Vec2& windowPixel) {
    Touch* t = updateTouch(id, windowPixel, false);
    if (!t) return;
    // Same order as in handleTouchEnd, for the same reasons.
    t->retain();
    std::vector<Touch*> list{t};
    finishTouch(id);
    m_touchDispatcher.touchesCancelled(list);
    t->release();
}

void Director::handleKey(KeypadKey key) { m_keypadDispatcher.dispatchKeypad(key); }
void Director::handleAcceleration(const Acceleration& acceleration) { m_accelerometer.dispatch(acceleration); }

}  // namespace eng

// The page's runner: directories (the writable one loaded from IndexedDB first), the canvas and the renderer,
// the launch, then a frame per animation frame with the canvas kept to its shown size, visibility as
// background and foreground, the motion sensor, the saves copied to IndexedDB, and the page's shots.
#include "engine/backend/web/WebRunner.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/backend/web/WebGlCanvas.h"
#include "engine/backend/web/WebInput.h"
#include "engine/backend/web/WebMotion.h"
#include "engine/backend/web/WebQueryFlags.h"
#include "engine/backend/web/WebScript.h"
#include "engine/backend/web/WebStorage.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlatformFlags.h"
#include "engine/scene/Director.h"

EM_JS(void, eng_web_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, eng_web_run_error, (const char* why), {
    const text = UTF8ToString(why);
    console.error(text);
    if (Module.onRunError) Module.onRunError(text);
});

EM_JS(void, eng_web_quit, (), {
    if (Module.onQuit) Module.onQuit();
});

EM_JS(int, eng_web_shots_wanted, (), {
    return Module.engShotRequests ? Module.engShotRequests.length : 0;
});

// Read while the frame's drawing is still in the buffer: later the browser may have cleared it.
EM_JS(void, eng_web_answer_shots, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    const url = canvas ? canvas.toDataURL("image/png") : "";
    const requests = Module.engShotRequests.splice(0);
    for (const answer of requests) answer(url);
});

namespace eng {

namespace {

// The longest step a frame takes: after the page was hidden (no animation frames) time does not jump.
constexpr double kMaxStep = 0.25;

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* storage) {
    if (e->hidden) {
        Application::dispatchBackground();
        // No frame may come before the page is closed: what was saved goes to IndexedDB now.
        static_cast<WebStorage*>(storage)->flush();
    } else {
        Application::dispatchForeground();
    }
    return EM_FALSE;
}

}  // namespace

WebRunner::WebRunner(WebRunnerSettings settings) : m_settings(std::move(settings)) {
    AppDescription::install(m_settings.app);
    setLogIdentity(m_settings.app.name);
    addConfigFlag(m_flags);
}

WebRunner::~WebRunner() = default;

void WebRunner::fail(const std::string& why) {
    logError("%s", why.c_str());
    eng_web_run_error(why.c_str());
}

bool WebRunner::start() {
    if (!m_flags.parse(queryFlags(m_flags))) {
        fail("the page's address: " + m_flags.error());
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    files->setPackagePath(m_settings.packageDirectory);
    files->setWritablePath(m_settings.writableDirectory);
    std::string why;
    if (!FileUtils::checkFilledDirectory(files->getPackagePath(), why)) {
        fail("no application package: " + files->getPackagePath() + " " + why);
        return false;
    }
    // The first frame waits for what was stored: a launch before it would start a new player.
    m_storage = std::make_unique<WebStorage>();
    m_storage->load(files->getWritablePath(), [this](bool) { launch(); });
    return true;
}

void WebRunner::launch() {
    FileUtils* files = FileUtils::getInstance();
    std::string why;
    if (!FileUtils::checkWritableDirectory(files->getWritablePath(), why)) {
        fail("no writable folder: " + files->getWritablePath() + " " + why);
        return;
    }
    std::string error;
    m_canvas = WebGlCanvas::create(m_settings.canvas, error);
    if (!m_canvas) {
        fail(error);
        return;
    }
    log("WebGL %d: %s", m_canvas->webGlVersion(), m_canvas->renderer().describe().c_str());
    if (beforeLaunch) beforeLaunch(*this);
    AudioEngine::selectBackend("web");
    Director* d = Director::getInstance();
    const Size size = m_canvas->drawableSize();
    d->setFrameSize(size.width, size.height);
    d->setRenderer(&m_canvas->renderer());
    // Positions come in CSS pixels of the canvas; the director takes drawing-buffer pixels.
    m_input = std::make_unique<WebInput>(m_settings.canvas.c_str(), [this](double x, double y) {
        const Size s = m_canvas->drawableSize();
        const double w = std::max(1.0, m_canvas->shownWidth()), h = std::max(1.0, m_canvas->shownHeight());
        return Vec2(float(x * s.width / w), float(y * s.height / h));
    });
    m_motion = std::make_unique<WebMotion>();
    emscripten_set_visibilitychange_callback(m_storage.get(), EM_FALSE, onVisibility);
    m_script = std::make_unique<WebScript>(m_settings.canvas, [this] { m_canvas->renderer().invalidate(); });
    if (!Application::dispatchLaunchFinished()) {
        fail("the application did not launch");
        return;
    }
    m_lastFrame = emscripten_get_now() / 1000;
    // 0 frames a second: the browser's animation frames pace the loop; the runner outlives main().
    emscripten_set_main_loop_arg(&WebRunner::frameCallback, this, 0, EM_FALSE);
}

void WebRunner::frameCallback(void* runner) { static_cast<WebRunner*>(runner)->frame(); }

void WebRunner::frame() {
    Director* d = Director::getInstance();
    if (m_canvas->fitToShownSize()) {
        const Size s = m_canvas->drawableSize();
        d->setFrameSize(s.width, s.height);
        m_canvas->renderer().invalidate();
    }
    const bool shots = eng_web_shots_wanted() > 0;
    // A frame unchanged is not drawn again, but a shot needs this frame's pixels.
    if (shots) m_canvas->renderer().invalidate();
    const double now = emscripten_get_now() / 1000;
    const double dt = std::clamp(now - m_lastFrame, 0.0, kMaxStep);
    m_lastFrame = now;
    d->mainLoop(d->isAnimationStopped() ? 0.0f : float(dt));
    // Page time goes on in the background too: a script's wait ends there as it would on the device.
    m_script->frameDone(dt);
    if (d->shouldQuit()) {
        m_storage->flush();
        emscripten_cancel_main_loop();
        eng_web_quit();
        return;
    }
    m_storage->flush();
    if (d->isAnimationStopped()) return;
    if (shots) eng_web_answer_shots(m_settings.canvas.c_str());
    if (++m_frames == 1) eng_web_first_frame();
}

}  // namespace eng

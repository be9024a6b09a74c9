// The runner: command line, backend choice, launch, the desktop frame loop and the scripted headless run.
#include "engine/backend/Runner.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/backend/FramePacer.h"
#include "engine/backend/FrameRateTitle.h"
#include "engine/backend/headless/GlOffscreen.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/backend/headless/ScriptPlayer.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/PlatformFlags.h"
#include "engine/platform/WindowPlacement.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace eng {

// Decides window or headless. The flag is looked at before the environment, so a headless run
// starts even when the variable holds a bad name. An unset (null) and an empty variable both mean
// the window. Names are matched exactly, case included. On failure kind is left as it was and
// error holds a message ready to print.
bool chooseBackend(bool headlessFlag, const char* environment, BackendKind& kind, std::string& error) {
    if (headlessFlag) {
        kind = BackendKind::Headless;
        return true;
    }
    std::string name = environment ? environment : "";
    if (name.empty() || name == "window" || name == "sdl") {
        kind = BackendKind::Window;
        return true;
    }
    if (name == "headless") {
        kind = BackendKind::Headless;
        return true;
    }
    error = AppDescription::current().environmentVariable("BACKEND") + " must be \"headless\" or \"window\", not \"" +
            quoteForTerminal(name) + "\"";
    return false;
}

// Follows chooseBackend, whose result sets the default: GL for a window, Sdl for a headless run,
// where Sdl stands for the software HeadlessRenderer. A name given in the environment overrides
// that for either backend, so "gl" with a headless run draws through GlOffscreen.
bool chooseRenderer(BackendKind backend, const char* environment, RendererKind& kind, std::string& error) {
    const std::string name = environment ? environment : "";
    if (name.empty()) {
        kind = backend == BackendKind::Window ? RendererKind::Gl : RendererKind::Sdl;
        return true;
    }
    if (name == "gl" || name == "sdl") {
        kind = name == "gl" ? RendererKind::Gl : RendererKind::Sdl;
        return true;
    }
    error = AppDescription::current().environmentVariable("RENDERER") + " must be \"gl\" or \"sdl\", not \"" +
            quoteForTerminal(name) + "\"";
    return false;
}

// SDL's "offscreen" and "dummy" drivers start without a display and show nothing, so a window run
// on them would look like a hang. They are accepted only when SDL_VIDEODRIVER was set, to whatever
// value, since the user then picked the driver. Call it once SDL video is started: before that
// there is no current driver, and a null one passes.
bool windowCanShow(const char* chosenDriver, const char* requestedDriver, std::string& error) {
    const std::string chosen = chosenDriver ? chosenDriver : "";
    if (chosen != "offscreen" && chosen != "dummy") return true;
    if (requestedDriver && *requestedDriver) return true;
    error = "no display to open a window on (SDL fell back to its \"" + chosen +
            "\" video driver); run it with a display, or headless: --headless --script FILE";
    return false;
}

namespace {

// Paths come from the command line: shown whole unless absurdly long.
constexpr std::size_t kShownPathBytes = 1024;
// The longest the window loop sleeps at once before it looks for queued work again.
constexpr double kWakeCheckSeconds = 1;

// Accepts exactly WIDTHxHEIGHT. The end pointers must land on the 'x' and on the end of the text,
// so "640x480x2" and "640x480 " fail, as does "640x", where no digits follow. Signs get no
// further: from_chars refuses '+', and a negative number falls under the minimum of 16. out is
// written only on success.
bool parseSize(const std::string& text, Size& out) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() ||
        b.ptr != text.data() + text.size() || w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    out = Size(float(w), float(h));
    return true;
}

// Frees what the frame loop left: the scenes, then the cached textures before the renderer goes.
void tearDown() {
    // The caller must keep the renderer object alive until this returns and destroy it right
    // after; both runs do so. The director lets go of its pointer here, so nothing reached through
    // it can draw with a renderer that is about to go.
    Director* d = Director::getInstance();
    d->reset();
    d->setRenderer(nullptr);
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

// The headless run as scripts see it.
class HeadlessContext : public ScriptContext {
public:
    // The capture comes in as a function so that one context serves both the software and the GL
    // renderer.
    HeadlessContext(std::function<Image()> capture, std::string outDir)
        : m_capture(std::move(capture)), m_outDir(std::move(outDir)) {}

    void advance(double seconds) override {
        // Waits add up in m_target and the frames run are the difference to the rounded goal, so a
        // part rounded down is not lost. At 1/60 s per frame a wait of 0.02 s is 1.2 frames: one
        // runs and 0.2 stays in m_target for the next wait. A wait too short to reach a new frame
        // runs none.
        m_target += seconds;
        const long long goal = std::llround(m_target / Runner::kHeadlessStep);
        if (goal > m_frames) runFrames(int(goal - m_frames));
    }
    void runFrames(int frames) override {
        Director* d = Director::getInstance();
        // The quit check comes before each frame, so an end asked for during a frame stops the
        // rest, and m_frames counts only the frames that ran.
        for (int i = 0; i < frames && !d->shouldQuit(); ++i) {
            d->mainLoop(float(Runner::kHeadlessStep));
            ++m_frames;
        }
        // Waits counted from here on start at this frame.
        if (m_target < m_frames * Runner::kHeadlessStep) m_target = m_frames * Runner::kHeadlessStep;
    }
    // Computed from the frame count, not summed step by step, so rounding errors do not pile up:
    // 90 frames at 1/60 s give 1.5 s.
    double now() const override { return m_frames * Runner::kHeadlessStep; }
    Vec2 toWindow(const Vec2& points) const override { return Director::getInstance()->convertToUI(points); }
    bool saveShot(const std::string& path, std::string& error) override {
        // Before the first frame nothing has been drawn, so a shot at the very start runs one.
        // That moves the script's clock on by a step.
        if (m_frames == 0) runFrames(1);
        return HeadlessRenderer::saveShot(m_capture(), path, error);
    }
    bool outputPath(const std::string& name, std::string& path, std::string& error) const override {
        // The name is checked before it is joined, and path stays untouched when it is refused.
        // The slash is added only where needed: "out" gives "out/a.png", "out/" gives the same,
        // and an empty directory gives the bare name.
        if (!ScriptCommands::checkOutputName(name, error)) return false;
        path = m_outDir + (m_outDir.empty() || m_outDir.back() == '/' ? "" : "/") + name;
        return true;
    }
    bool finished() const override { return Director::getInstance()->shouldQuit(); }

private:
    std::function<Image()> m_capture;
    std::string m_outDir;
    // Two clocks: m_frames is what has run, m_target is the time the script has asked for.
    // runFrames lifts m_target when the frames have passed it.
    long long m_frames = 0;
    double m_target = 0;
};

}  // namespace

// The flag handlers written here capture this and just store what was asked; run() acts on it
// after the whole command line is parsed, so the order of flags does not matter. Because of the
// captured pointer, a Runner has to stay at its address once built.
Runner::Runner(RunnerSettings settings) : m_settings(std::move(settings)) {
    // Before any flag: the platform's help and defaults name the program's folders.
    AppDescription::install(m_settings.app);
    setLogIdentity(m_settings.app.name);
    for (const char* group : {kPlayFlags, kDataFlags, kServerFlags, kScriptFlags, kDebugFlags}) m_flags.setGroup(group);
    m_flags.setGroup(kPlayFlags);
    m_flags.addValue("--window", "WxH", "window (or headless image) size in pixels; default twice the design size",
                     [this](const std::string& v, std::string& error) {
                         if (!parseSize(v, m_windowSize)) {
                             error = "expected WIDTHxHEIGHT, each 16 to 8192";
                             return false;
                         }
                         return true;
                     });
    m_flags.addSwitch("--verbose", "show the log on the terminal too (a window run logs to the system log only)",
                      [this] { m_verbose = true; });
    m_flags.addSwitch("--help", "show this help and exit", [this] { m_help = true; });
    m_flags.setGroup(kScriptFlags);
    m_flags.addSwitch("--headless", "draw into an image instead of a window (needs --script)",
                      [this] { m_headlessFlag = true; });
    m_flags.addValue("--script", "FILE", "play the script's input and screenshots headless at 1/60 s per frame",
                     [this](const std::string& v, std::string& error) {
                         if (v.empty()) {
                             error = "empty script path";
                             return false;
                         }
                         m_script = v;
                         return true;
                     });
    m_flags.addValue("--seed", "N", "seed the game's random source (repeatable runs)",
                     [this](const std::string& v, std::string& error) {
                         // Unsigned from_chars takes no sign or leading space and reports
                         // overflow, so "-1" and "4294967296" are both refused. m_seed is an
                         // optional, which keeps a seed of 0 apart from no seed.
                         uint32_t seed = 0;
                         auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
                         if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                             error = "expected a whole number from 0 to 4294967295";
                             return false;
                         }
                         m_seed = seed;
                         return true;
                     });
    m_flags.addValue("--out-dir", "DIR", "where a script's shots and dumps are written (default: .)",
                     [this](const std::string& v, std::string& error) {
                         if (v.empty()) {
                             error = "empty directory";
                             return false;
                         }
                         m_outDir = v;
                         return true;
                     });
    m_flags.setGroup(kDataFlags);
    addPlatformFlags(m_flags);
    m_flags.setFlagGroup("--config", kServerFlags);
    m_flags.setGroup(kDebugFlags);
    m_flags.addSwitch("--no-vsync", "present without waiting for the display's refresh, for measuring",
                      [this] { m_noVsync = true; });
}

Runner::~Runner() = default;

// The flags come first, then the sections added by the program. A section marked scriptCommands
// has the command list put under it; when none is marked, the list goes at the end under its own
// heading, so it is not left out.
std::string Runner::helpText(const std::string& program) const {
    std::string text = "usage: " + program + " [flags]\n\n" + m_flags.helpText();
    bool listed = false;
    for (const HelpSection& section : m_helpSections) {
        text += "\n" + section.title + ":\n" + section.text;
        if (section.scriptCommands) {
            text += ScriptCommands::instance().helpText();
            listed = true;
        }
    }
    if (!listed) text += "\nscript commands:\n" + ScriptCommands::instance().helpText();
    return text;
}

Size Runner::initialSize() const {
    // A width of 0 means no --window was given; parseSize lets nothing under 16 through, so the
    // two cannot be confused. Without the flag, a design size of 480x320 gives 960x640.
    if (m_windowSize.width > 0) return m_windowSize;
    return Size(m_settings.designSize.width * 2, m_settings.designSize.height * 2);
}

// Returns 2 for a command line, environment or script that cannot be used, 1 when the run itself
// cannot start or fails, and 0 otherwise. The checks go from cheap to costly, and no window,
// renderer or audio engine is opened before they have passed.
int Runner::run(int argc, const char* const* argv) {
    if (!m_flags.parse(argc, argv)) {
        std::fprintf(stderr, "%s\n\n%s", m_flags.error().c_str(), m_flags.helpText().c_str());
        return 2;
    }
    // Handled ahead of the environment and directory checks, so the help shows even when those are
    // wrong. A flag that does not parse still wins over it.
    if (m_help) {
        std::fputs(helpText(argc > 0 && argv[0] ? argv[0] : m_settings.app.name).c_str(), stdout);
        return 0;
    }
    if (!m_flags.positional().empty()) {
        std::fprintf(stderr, "unexpected argument: %s\n", quoteForTerminal(m_flags.positional().front()).c_str());
        return 2;
    }
    std::string error;
    // A script plays headless: the window backend has no fixed step and no shots.
    if (!chooseBackend(m_headlessFlag || !m_script.empty(), m_settings.app.environment("BACKEND"), m_backend, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (!chooseRenderer(m_backend, m_settings.app.environment("RENDERER"), m_renderer, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Reached through --headless or the environment without a script. Only a script moves headless
    // frames on, so there would be nothing to run.
    if (m_backend == BackendKind::Headless && m_script.empty()) {
        std::fprintf(stderr, "the headless backend plays a script: give --script FILE\n");
        return 2;
    }
    // The script is loaded in full here, so a file that does not load is reported before anything
    // is launched.
    ScriptPlayer player;
    if (m_backend == BackendKind::Headless && !player.loadFile(m_script, error)) {
        std::fprintf(stderr, "%s: %s\n", quoteForTerminal(m_script, kShownPathBytes).c_str(), error.c_str());
        return 2;
    }
    if (!checkDirectories()) return 1;
    if (m_seed) std::srand(*m_seed);
    return m_backend == BackendKind::Headless ? runHeadless(player) : runWindow();
}

// Stops at the first directory that fails and prints the flag that would mend it. It has to follow
// the parsing of flags, since --package-dir, --data-dir and --out-dir name the directories looked
// at.
bool Runner::checkDirectories() const {
    std::string why;
    auto shown = [](const std::string& dir) { return quoteForTerminal(dir, kShownPathBytes); };
    if (m_settings.needsPackage) {
        const std::string dir = FileUtils::getInstance()->getPackagePath();
        if (!FileUtils::checkFilledDirectory(dir, why)) {
            std::fprintf(stderr, "no application package: %s %s (give --package-dir DIR or set %s)\n",
                         shown(dir).c_str(), why.c_str(), m_settings.app.environmentVariable("PACKAGE_DIR").c_str());
            return false;
        }
    }
    if (m_settings.needsWritableDirectory) {
        const std::string dir = FileUtils::getInstance()->getWritablePath();
        if (!FileUtils::checkWritableDirectory(dir, why)) {
            std::fprintf(stderr, "progress could not be saved: the data directory %s %s (give --data-dir DIR)\n",
                         shown(dir).c_str(), why.c_str());
            return false;
        }
    }
    // Shots and dumps go here: a script finds out now, not at its first output.
    if (m_backend == BackendKind::Headless && !FileUtils::checkWritableDirectory(m_outDir, why)) {
        std::fprintf(stderr, "the output directory %s %s (give --out-dir DIR)\n", shown(m_outDir).c_str(),
                     why.c_str());
        return false;
    }
    return true;
}

int Runner::runHeadless(const ScriptPlayer& player) {
    std::string error;
    const std::string shownScript = quoteForTerminal(m_script, kShownPathBytes);
    // The hook runs before the audio backend is chosen and before the director has its renderer or
    // frame size, here and in runWindow, so it can count on none of them.
    if (beforeLaunch) beforeLaunch(*this);
    AudioEngine::selectBackend("headless");
    const Size size = initialSize();
    // Software drawing by default: the tests pin its shots. "gl" draws through the GL renderer
    // on a context without a display, to hold its pixels against those.
    std::unique_ptr<HeadlessRenderer> software;
    std::unique_ptr<GlOffscreen> gl;
    Renderer* renderer = nullptr;
    // Both captures refer to the local pointers gl and software, so they may be called only until
    // those are reset below. The context, their one user, ends with its block before that.
    std::function<Image()> capture;
    if (m_renderer == RendererKind::Gl) {
        gl = GlOffscreen::create(int(size.width), int(size.height), error);
        if (!gl) {
            logError("no GL for the headless run: %s", error.c_str());
            return 1;
        }
        // Drawn as a window draws, only what changed, so the comparison holds that too.
        gl->renderer().setSkipUnchangedFrames(true);
        renderer = &gl->renderer();
        capture = [&gl] { return gl->captureFrame(); };
    } else {
        software = HeadlessRenderer::create(int(size.width), int(size.height));
        if (!software) return 1;
        renderer = software.get();
        capture = [&software] { return software->captureFrame(); };
    }
    Director* d = Director::getInstance();
    d->setFrameSize(size.width, size.height);
    d->setRenderer(renderer);
    // From here a failure only sets status, so that a failed launch and a failed script go through
    // the same clean-up as a good run.
    int status = 0;
    if (!Application::dispatchLaunchFinished()) {
        logError("the application did not launch");
        status = 1;
    } else {
        HeadlessContext context(capture, m_outDir);
        if (!player.play(context, error)) {
            std::fprintf(stderr, "%s: %s\n", shownScript.c_str(), error.c_str());
            status = 1;
        }
    }
    tearDown();
    software.reset();
    gl.reset();
    // Audio ends after the scenes are gone. AudioEngine::getInstance builds a new default engine
    // once the old one is ended, so a scene that touched the sound while being torn down would
    // otherwise bring one back.
    AudioEngine::end();
    return status;
}

int Runner::runWindow() {
    // A desktop game started from a menu has no one reading its terminal: the log goes to the
    // system log, and to the terminal only when asked. Errors show on both.
    struct TerminalLog {
        // Read by the member initialiser, which runs before the constructor body changes the
        // setting. The destructor puts it back on every return path.
        bool before = logsToTerminal();
        explicit TerminalLog(bool on) { setLogToTerminal(on); }
        ~TerminalLog() { setLogToTerminal(before); }
    } terminalLog(m_verbose);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    std::string error;
    if (!windowCanShow(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    SDL_InitSubSystem(SDL_INIT_SENSOR);  // no sensor is fine
    // Used when no earlier placement is restored; the frame size for the director is read from the
    // opened window instead.
    const Size size = initialSize();
    // The place and size of the last run, unless the command line gives a size (a measuring
    // run's window is neither restored nor remembered) or they do not fit the screens now.
    const bool remembers = m_settings.needsWritableDirectory && m_windowSize.width <= 0;
    const std::string placementPath =
        remembers ? FileUtils::getInstance()->getWritablePath() + kWindowPlacementFile : std::string();
    std::optional<WindowPlacement> placement;
    if (remembers) placement = loadWindowPlacement(placementPath);
    if (placement && !fitsADisplay(*placement, SdlWindow::displays())) placement.reset();
    WindowOptions options;
    options.gl = m_renderer == RendererKind::Gl;
    options.vsync = !m_uncapped && !m_noVsync;  // the display's refresh paces presenting unless measuring
    if (!options.vsync) SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // overrides SDL's renderer's request for vsync
    std::unique_ptr<SdlWindow> window = SdlWindow::open(m_settings.app.windowTitle, int(size.width), int(size.height),
                                                        error, placement ? &*placement : nullptr, options);
    // SDL reads the hint while a renderer is created, so it is needed only around open().
    if (!options.vsync) SDL_ResetHint(SDL_HINT_RENDER_VSYNC);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    if (beforeLaunch) beforeLaunch(*this);
    // Any name but "headless" tries the audio device and falls back to the null engine, so a
    // machine without sound still runs the game, silently.
    AudioEngine::selectBackend("sdl");
    Director* d = Director::getInstance();
    // In output pixels, which can differ from the size asked for when a placement is restored or
    // the display is scaled. The input below converts pointer positions to the same unit, so both
    // must stay in step.
    const Size out = window->outputSize();
    d->setFrameSize(out.width, out.height);
    d->setRenderer(&window->renderer());
    SdlInput input([&window](int x, int y) { return window->toOutputPixels(x, y); });
    // The renderer skips a frame that looks like the one shown; these make it draw the next.
    input.onResize = [&window, d] {
        const Size s = window->outputSize();
        d->setFrameSize(s.width, s.height);
        window->renderer().invalidate();
    };
    input.onExpose = [&window] { window->renderer().invalidate(); };
    // After a device reset the textures on it no longer hold their pixels, so they are dropped
    // before the next frame is forced.
    input.onRenderReset = [&window] {
        window->dropDeviceTextures();
        window->renderer().invalidate();
    };
    input.onToggleFullscreen = [&window] { window->toggleFullscreen(); };

    // A failed launch skips the loop through its condition and still reaches the clean-up at the
    // end.
    int status = 0;
    if (!Application::dispatchLaunchFinished()) {
        logError("the application did not launch");
        status = 1;
    }
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    auto seconds = [ticksPerSecond] { return double(SDL_GetPerformanceCounter()) / ticksPerSecond; };
    // A post from another thread (an HTTP answer, a timer thread) wakes a loop asleep between frames.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    // SDL returns this value when it has no event numbers left. The loop then works without a wake
    // handler and finds posted work at its next look, at most kWakeCheckSeconds later.
    if (wakeEvent != Uint32(-1))
        MainThreadQueue::instance().setWakeHandler([wakeEvent] {
            // Runs on the posting thread. SDL_PushEvent may be called from any thread and copies
            // the event, and the lambda holds only the number, so nothing local to this function
            // is shared.
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        });
    // Made after the launch, so the time spent loading does not count in the first frame's
    // seconds.
    FramePacer pacer(seconds());
    FrameRateTitle statsTitle(m_settings.app.windowTitle);
    while (status == 0 && !d->shouldQuit()) {
        input.pump();
        if (d->isAnimationStopped()) {
            // A stopped loop runs no frame, but an end asked for meanwhile (a window closed
            // while minimised) still takes effect.
            d->mainLoop(0);
            if (d->shouldQuit()) break;
            // The null pointer leaves the event in the queue for the next pump.
            SDL_WaitEventTimeout(nullptr, 100);  // in the background: wake for events only
            // Without this the first frame after coming back would be passed the time spent in the
            // background, up to the pacer's stall limit.
            pacer.restart(seconds());
            continue;
        }
        const double dt = pacer.beginFrame(seconds());
        // Before mainLoop, so that what held keys send is seen by this very frame.
        input.tick(dt);
        d->mainLoop(float(dt));
        if (auto title = statsTitle.frame(d->isDisplayStats(), dt, d->getFrameRate(),
                                          window->renderer().lastFrameDrawCalls()))
            SDL_SetWindowTitle(window->sdlWindow(), title->c_str());
        // Leaves before the wait below, so quitting does not sit out a sleep.
        if (d->shouldQuit()) break;
        FrameOutcome outcome;
        outcome.presented = window->renderer().lastFramePresented();
        outcome.vsync = window->hasVsync();
        outcome.uncapped = m_uncapped;
        outcome.nextWork = d->secondsUntilNextWork();
        outcome.arrowsHeld = input.holdsArrows();
        const double now = seconds();
        // Say the interval is 1/60 s and a frame without vsync took 4 ms. With work every frame
        // both waits are 12.67 ms, slept as 13; the pacer keeps the deadline at 16.67 ms, so the
        // rounding does not add up. With the next work 2 s off, the delay is the same 13 ms, then
        // events are awaited in slices of up to 1000 ms. An infinite atMost repeats such slices
        // until an event comes or work is due.
        const FrameWait wait = pacer.waitAfter(now, d->getAnimationInterval(), outcome);
        // Whole milliseconds, rounded up: waking early would only run a frame with nothing due.
        auto ms = [](double s) { return int(std::ceil(std::min(s, kWakeCheckSeconds) * 1000)); };
        if (wait.atLeast > 0) SDL_Delay(Uint32(ms(wait.atLeast)));
        // Then until an event (left queued for the next pump), a slice at a time, so that a
        // post whose wake went missing waits no longer than a slice.
        for (double left = now + wait.atMost - seconds(); left > 0; left = now + wait.atMost - seconds())
            if (SDL_WaitEventTimeout(nullptr, ms(left)) || d->secondsUntilNextWork() <= 0) break;
    }
    // Cleared before SDL shuts down, so a late post from another thread does not push an event
    // into it.
    MainThreadQueue::instance().setWakeHandler(nullptr);
    // The placement is asked of the window, so this has to come before window.reset().
    if (remembers && !saveWindowPlacement(placementPath, window->windowedPlacement()))
        log("the window's place could not be saved in %s", quoteForTerminal(placementPath, kShownPathBytes).c_str());
    tearDown();
    // The window gives out the renderer, so it goes after tearDown has released the textures and
    // before SDL_Quit. Audio also has to close its device before SDL does.
    window.reset();
    AudioEngine::end();
    SDL_Quit();
    return status;
}

}  // namespace eng

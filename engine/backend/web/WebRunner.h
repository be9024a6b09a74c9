// The page's frame loop: the launch on a WebGL canvas, then one frame per animation frame of the browser.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/AppDescription.h"
#include "engine/platform/FlagParser.h"

namespace eng {

struct WebRunnerSettings {
    // The program: installed for the whole page when the runner is made.
    AppDescription app;
    // The canvas drawn into, as a CSS selector; it is shown at whatever size the page gives it.
    std::string canvas = "#canvas";
    // Where the bundle's preloaded package lies, and the writable folder (kept in IndexedDB).
    std::string packageDirectory = "/package/";
    std::string writableDirectory = "/data/";
};

class WebGlCanvas;
class WebInput;
class WebMotion;
class WebStorage;
class WebScript;

// One per page, alive for the page's whole life (the browser calls it back every frame).
//
// The page talks to it through emscripten's Module object: Module.onFirstFrame() is called after the
// first frame is drawn, Module.onRunError(text) when the run cannot start, Module.onQuit() when the
// application has ended (the frames stop), Module.onStorageRefused(text) when progress will not outlive
// the page (IndexedDB refused), and every function
// pushed onto Module.engShotRequests is called with a PNG data URL of the next frame drawn. Module.engRun
// plays scripts (WebScript). The page address's query sets the flags ("?seed=7" as --seed 7).
class WebRunner {
public:
    explicit WebRunner(WebRunnerSettings settings = {});
    ~WebRunner();
    WebRunner(const WebRunner&) = delete;
    WebRunner& operator=(const WebRunner&) = delete;

    // The flags the page's query may set: --config KEY=VALUE from the start; the host adds its own
    // before start(). A value a flag refuses stops the run with the parser's message.
    FlagParser& flags() { return m_flags; }

    // Called after the directories are set, before the launch: the host makes its application object.
    std::function<void(WebRunner&)> beforeLaunch;

    // Loads the writable folder from IndexedDB, then opens the canvas, delivers the launch and starts
    // the frame loop; returns once the loading is under way (the browser runs the rest). False, with
    // the reason reported to the page, when the run cannot start.
    bool start();

private:
    void launch();
    void frame();
    void fail(const std::string& why);
    static void frameCallback(void* runner);

    WebRunnerSettings m_settings;
    std::unique_ptr<WebGlCanvas> m_canvas;
    std::unique_ptr<WebInput> m_input;
    std::unique_ptr<WebMotion> m_motion;
    std::unique_ptr<WebStorage> m_storage;
    std::unique_ptr<WebScript> m_script;
    FlagParser m_flags;
    double m_lastFrame = 0;
    long long m_frames = 0;
};

}  // namespace eng

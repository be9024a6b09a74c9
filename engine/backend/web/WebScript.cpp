// The page's script runs: the player's lines, the steps they wait for, the page's Promise and the outputs.
#include "engine/backend/web/WebScript.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/scene/Director.h"

namespace eng {

namespace {

// Where a run's shots and dumps are written (in memory), read back for its Promise.
constexpr const char* kOutputDir = "/script-out/";

// The page's call carries no object pointer, so the living player is found here. The destructor
// clears it only while it still names that same object.
WebScript* g_script = nullptr;

}  // namespace

}  // namespace eng

// Runs asked for while one plays are chained; the text waits in Module.engScript until the engine takes it.
EM_JS(void, eng_web_script_offer, (), {
    let last = Promise.resolve();
    Module.engRun = (text) => {
        const play = () => new Promise((resolve, reject) => {
            Module.engScript = {text: String(text), resolve: resolve, reject: reject};
            _eng_web_script_start();
        });
        const run = last.then(play);
        last = run.catch(() => {});
        return run;
    };
});

// The extra byte holds the NUL that stringToUTF8 writes inside the size it is given.
EM_JS(int, eng_web_script_text_size, (), {
    return lengthBytesUTF8(Module.engScript.text) + 1;
});

EM_JS(void, eng_web_script_text, (char* buffer, int size), {
    stringToUTF8(Module.engScript.text, buffer, size);
});

// outputs: the names written, one a line, read from the output folder.
EM_JS(void, eng_web_script_settle, (int ok, const char* message, const char* directory, const char* outputs), {
    const run = Module.engScript;
    Module.engScript = null;
    if (!run) return;
    if (!ok) {
        run.reject(new Error(UTF8ToString(message)));
        return;
    }
    const found = {};
    for (const name of UTF8ToString(outputs).split("\n")) {
        if (!name) continue;
        // Read only for a run that succeeded: a rejected run returns before this and hands over
        // its message alone.
        const bytes = FS.readFile(UTF8ToString(directory) + name);
        if (name.endsWith(".png")) {
            let binary = "";
            // Each byte becomes one argument of the call and engines limit how many a call may
            // take, so the bytes go in pieces of 32768: 70000 bytes take three calls, the last
            // with 4464.
            for (let i = 0; i < bytes.length; i += 0x8000)
                binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            found[name] = "data:image/png;base64," + btoa(binary);
        } else {
            const text = new TextDecoder().decode(bytes);
            // A text output that is not valid JSON is handed over as the plain string.
            try {
                found[name] = JSON.parse(text);
            } catch (e) {
                found[name] = text;
            }
        }
    }
    run.resolve(found);
});

// Read in the frame's own callback, while its drawing is still in the buffer.
EM_JS(int, eng_web_script_capture, (const char* selector, const char* path), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return 0;
    const binary = atob(canvas.toDataURL("image/png").split(",")[1]);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    FS.writeFile(UTF8ToString(path), bytes);
    return 1;
});

namespace eng {

struct WebScriptEntry {
    static void start() {
        std::string text(std::size_t(eng_web_script_text_size()), '\0');
        eng_web_script_text(text.data(), int(text.size()));
        // Drops the terminating NUL: a script of 5 bytes came in a buffer of 6.
        text.resize(text.find('\0'));
        if (g_script) g_script->start(text);
    }
};

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void eng_web_script_start() { eng::WebScriptEntry::start(); }

namespace eng {

WebScript::WebScript(std::string canvas, std::function<void()> redraw)
    : m_canvas(std::move(canvas)), m_redraw(std::move(redraw)) {
    g_script = this;
    // The folder must exist before a line writes into it, and the player is registered before
    // engRun is offered, so the first call finds both.
    EM_ASM({ FS.mkdirTree(UTF8ToString($0)); }, kOutputDir);
    eng_web_script_offer();
}

WebScript::~WebScript() {
    if (g_script == this) g_script = nullptr;
}

void WebScript::start(const std::string& text) {
    std::string error;
    if (text.size() > kMaxScriptBytes) {
        settle(false, "the script holds more than 1 MiB (" + std::to_string(kMaxScriptBytes) +
                          " bytes), the most a script may hold");
        return;
    }
    if (!m_player.load(text, error)) {
        settle(false, error);
        return;
    }
    m_playing = true;
    m_next = 0;
    m_line = nullptr;
    m_steps.clear();
    m_outputs.clear();
    m_target = m_time;
    // Lines that wait for nothing play at once, inside the page's call, not at the next frame.
    playOn();
}

void WebScript::frameDone(double seconds) {
    ++m_frame;
    m_time += seconds;
    if (m_playing) playOn();
}

// Outside a step's later part, steps queue at the back. Inside one they go to the front in the
// order asked: with C waiting, a later part that pushes A and then B leaves A, B, C.
void WebScript::push(Step step) {
    if (m_inThen)
        m_steps.insert(m_steps.begin() + std::ptrdiff_t(m_insertAt++), std::move(step));
    else
        m_steps.push_back(std::move(step));
}

bool WebScript::due(Step& step, bool& late) {
    late = false;
    // Limits are set when the step reaches the front, not when it was queued, so time spent on the
    // steps before it does not count.
    if (!step.begun) {
        step.begun = true;
        step.untilFrame = m_frame + step.frames;
        if (step.ready) {
            step.untilTime = emscripten_get_now() / 1000 + step.maxSeconds;
        } else if (step.seconds > 0) {
            m_target = std::max(m_target, m_time) + step.seconds;
            step.untilTime = m_target;
        }
    }
    if (step.ready) {
        // The condition is asked before the clock, so one that comes true on the very frame its
        // time runs out still succeeds. True with late set means the step is over but failed.
        if (step.ready()) return true;
        late = emscripten_get_now() / 1000 >= step.untilTime;
        return late;
    }
    // Page time runs in frame steps: a wait ends with the first frame at or past its end.
    constexpr double kEpsilon = 1e-6;
    // Both limits must be met; one left at zero is met already. The margin absorbs rounding: ten
    // frames of 0.1 s add up to just under 1, and a wait of 1 s would otherwise take an eleventh
    // frame.
    return m_frame >= step.untilFrame && m_time + kEpsilon >= step.untilTime;
}

// Runs until something has to wait or the run is settled. Queued steps go before the next line, so
// a line begins only when all the earlier one asked for is done. When the front step is not due it
// returns, and frameDone enters again after the next frame.
void WebScript::playOn() {
    std::string error;
    while (m_playing) {
        if (!m_steps.empty()) {
            bool late = false;
            if (!due(m_steps.front(), late)) return;
            // Taken out of the queue before its later part runs, because that part may insert
            // steps and so invalidate references into the deque.
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            if (late) {
                settle(false, ScriptPlayer::lineError(*m_line, step.late ? step.late() : std::string()));
                return;
            }
            if (!step.then) continue;
            m_inThen = true;
            m_insertAt = 0;
            const bool ok = step.then(error);
            m_inThen = false;
            if (!ok) {
                settle(false, ScriptPlayer::lineError(*m_line, error));
                return;
            }
            continue;
        }
        // An application that quits ends the script as a success, with the remaining lines
        // unplayed; an empty script also succeeds.
        if (finished() || m_next == m_player.lines().size()) {
            settle(true, "");
            return;
        }
        m_line = &m_player.lines()[m_next++];
        if (!ScriptPlayer::playLine(*this, *m_line, error)) {
            settle(false, error);
            return;
        }
    }
}

// The names are gathered before the list is cleared. A chained run starts from a Promise callback,
// after this call has returned, so it finds the player idle.
void WebScript::settle(bool ok, const std::string& message) {
    m_playing = false;
    m_steps.clear();
    std::string outputs;
    for (const std::string& name : m_outputs) outputs += name + "\n";
    m_outputs.clear();
    eng_web_script_settle(ok ? 1 : 0, message.c_str(), kOutputDir, outputs.c_str());
}

// Only queues the wait and returns at once; playOn holds the following line until it is over.
void WebScript::advance(double seconds) {
    Step step;
    step.seconds = seconds;
    push(std::move(step));
}

void WebScript::runFrames(int frames) {
    Step step;
    step.frames = frames;
    push(std::move(step));
}

Vec2 WebScript::toWindow(const Vec2& points) const { return Director::getInstance()->convertToUI(points); }

bool WebScript::saveShot(const std::string& path, std::string&) {
    // An unchanged frame is not drawn again, and its buffer is gone once the browser showed it.
    m_redraw();
    // Asked at frame 10, the picture is taken in frameDone of frame 11, right after the redrawn
    // frame. True here means only that the shot is queued; a missing canvas fails the line later.
    Step step;
    step.frames = 1;
    step.then = [this, path](std::string& error) {
        if (eng_web_script_capture(m_canvas.c_str(), path.c_str())) return true;
        error = "no canvas " + m_canvas + " to take the shot from";
        return false;
    };
    push(std::move(step));
    return true;
}

bool WebScript::outputPath(const std::string& name, std::string& path, std::string& error) const {
    if (!ScriptCommands::checkOutputName(name, error)) return false;
    path = kOutputDir + name;
    // A name written twice is listed once, so settling reads that file a single time, with its
    // last contents.
    if (std::find(m_outputs.begin(), m_outputs.end(), name) == m_outputs.end()) m_outputs.push_back(name);
    return true;
}

bool WebScript::finished() const { return Director::getInstance()->shouldQuit(); }

// With 0 frames the later part still goes through the queue, but runs without waiting for a frame.
bool WebScript::afterFrames(int frames, const Then& then, std::string&) {
    Step step;
    step.frames = frames;
    step.then = then;
    push(std::move(step));
    return true;
}

// The limit is in real seconds from the step's beginning, unlike the page time of a plain wait,
// whose frame steps are capped by the runner.
bool WebScript::afterReady(const std::function<bool()>& ready, double maxSeconds, const Then& then,
                           const std::function<std::string()>& late, std::string&) {
    Step step;
    step.ready = ready;
    step.maxSeconds = maxSeconds;
    step.late = late;
    step.then = then;
    push(std::move(step));
    return true;
}

}  // namespace eng

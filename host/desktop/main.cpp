// The game binary: the runner with the game, or with --demo the engine's demo scene.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>

#include "App/FreeGoldTimer.h"
#include "App/GameApp.h"
#include "App/GameFlags.h"
#include "Data/PublicTool.h"
#include "DemoApp.h"
#include "DesktopHost.h"
#include "GameScriptCommands.h"
#include "engine/backend/Runner.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace {

// A whole number from 1 to max, or false with the reason.
bool parseCount(const std::string& text, long max, long& out, std::string& error) {
    long n = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < 1 || n > max) {
        error = "expected a whole number from 1 to " + std::to_string(max);
        return false;
    }
    out = n;
    return true;
}

// For --frames: says on standard output when the first frame has been shown and ends the run
// once `frames` have been. An update runs before its frame is drawn, so the second update
// is the first moment the first frame is on screen. Returns the update's target, to keep
// until the run is over.
eng::RefPtr<eng::Node> endAfterFrames(long frames, std::chrono::steady_clock::time_point started) {
    eng::RefPtr<eng::Node> target = eng::Node::create();
    auto updates = std::make_shared<long>(0);
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(
        [frames, started, updates](float) {
            const long shown = (*updates)++;
            if (shown == 1) {
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                std::printf("first frame shown %.1f ms after main() began\n", ms);
                std::fflush(stdout);
            }
            if (shown == frames) eng::Director::getInstance()->end();
        },
        target.get(), -1000000, false);
    return target;
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    eng::Runner runner(eng::RunnerSettings{"Mirefin", eng::Size(320, 480)});
    AddGameFlags(runner.flags());
    bool demo = false, widgets = false;
    long sprites = 0, frames = 0;
    runner.flags().addSwitch("--demo", "run the engine's demo scene instead of the game", [&demo] { demo = true; });
    runner.flags().addSwitch("--demo-widgets", "run the engine's widgets demo (text, char map, nine-slice, scroll view)",
                             [&widgets] { widgets = true; });
    runner.flags().addValue("--demo-sprites", "N",
                            "run the demo's sprite field: N moving 32 x 32 sprites, no frame cap, frames per second at exit",
                            [&](const std::string& v, std::string& error) {
                                if (!parseCount(v, 100000, sprites, error)) return false;
                                runner.setUncapped(true);
                                return true;
                            });
    runner.flags().addValue("--frames", "N", "end after N frames, saying on standard output when the first is shown",
                            [&frames](const std::string& v, std::string& error) {
                                return parseCount(v, 1000000000, frames, error);
                            });
    registerGameScriptCommands();

    std::unique_ptr<eng::Application> app;
    eng::DemoApp* field = nullptr;
    eng::RefPtr<eng::Node> frameCounter;
    runner.beforeLaunch = [&](eng::Runner& r) {
        if (r.seed()) PublicTool::seedRandom(*r.seed());
        DesktopHostOptions host;
        host.openMailHandler = r.backend() == eng::BackendKind::Window;
        registerDesktopHost(host);
        // Headless frames step a fixed time: the free-gold timer follows them, so scripts repeat.
        GameApp::SetTimerOnFrames(r.backend() == eng::BackendKind::Headless);
        if (sprites > 0) {
            auto demoApp = std::make_unique<eng::DemoApp>(false, int(sprites));
            field = demoApp.get();
            app = std::move(demoApp);
        } else if (demo || widgets) {
            app = std::make_unique<eng::DemoApp>(widgets);
        } else {
            app = std::make_unique<GameApp>();
        }
        if (frames > 0) frameCounter = endAfterFrames(frames, started);
    };
    int status = runner.run(argc, argv);
    if (field) {
        const demo::FrameStats& stats = field->frameStats();
        std::printf("sprite field: %ld sprites, %ld frames, %.1f frames per second\n", sprites, stats.frames,
                    stats.perSecond());
    }
    // Every store has saved its last change; the timer only has to stop before the process ends.
    FreeGoldTimer::instance().Stop();
    return status;
}

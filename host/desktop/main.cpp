// The game binary: the runner with the game, or with --demo the engine's demo scene.
#include <chrono>
#include <cstdio>
#include <memory>

#include "App/FreeGoldTimer.h"
#include "App/GameApp.h"
#include "Common/GameDescription.h"
#include "App/GameFlags.h"
#include "Data/PublicTool.h"
#include "Scene/BeginLayer.h"
#include "DesktopHost.h"
#include "GameHelp.h"
#include "App/GameScriptCommands.h"
#include "engine/backend/FrameLimit.h"
#include "engine/backend/Runner.h"
#include "engine/examples/DemoApp.h"
#include "engine/platform/FlagParser.h"

int main(int argc, char** argv) {
    eng::FrameLimit frameLimit(std::chrono::steady_clock::now());
    eng::RunnerSettings settings;
    settings.app = GameDescription();
    settings.designSize = eng::Size(320, 480);
    eng::Runner runner(settings);
    runner.flags().setGroup(eng::Runner::kServerFlags);
    AddGameFlags(runner.flags());
    runner.flags().setGroup(eng::Runner::kDebugFlags);
    bool demo = false, widgets = false;
    long sprites = 0;
    runner.flags().addSwitch("--demo", "run the engine's demo scene instead of the game", [&demo] { demo = true; });
    runner.flags().addSwitch("--demo-widgets", "run the engine's widgets demo (text, char map, nine-slice, scroll view)",
                             [&widgets] { widgets = true; });
    runner.flags().addValue("--demo-sprites", "N",
                            "run the demo's sprite field: N moving 32 x 32 sprites, no frame cap, frames per second at exit",
                            [&](const std::string& v, std::string& error) {
                                if (!eng::FlagParser::parseWholeNumber(v, 1, 100000, sprites, error)) return false;
                                runner.setUncapped(true);
                                return true;
                            });
    frameLimit.addFlag(runner.flags());
    registerGameScriptCommands();
    addGameHelp(runner);

    std::unique_ptr<eng::Application> app;
    eng::DemoApp* field = nullptr;
    runner.beforeLaunch = [&](eng::Runner& r) {
        if (r.seed()) PublicTool::seedRandom(*r.seed());
        DesktopHostOptions host;
        host.openMailHandler = r.backend() == eng::BackendKind::Window;
        registerDesktopHost(host);
        // Headless frames step a fixed time: the free-gold timer follows them, so scripts repeat.
        GameApp::SetTimerOnFrames(r.backend() == eng::BackendKind::Headless);
        // The title screen's countdown follows the frames too, so a scripted run repeats exactly.
        BeginLayer::SetWorkerOnFrames(r.backend() == eng::BackendKind::Headless);
        if (sprites > 0) {
            auto demoApp = std::make_unique<eng::DemoApp>(false, int(sprites));
            field = demoApp.get();
            app = std::move(demoApp);
        } else if (demo || widgets) {
            app = std::make_unique<eng::DemoApp>(widgets);
        } else {
            app = std::make_unique<GameApp>();
        }
        frameLimit.arm();
    };
    int status = runner.run(argc, argv);
    if (field) std::printf("%s\n", field->frameSummary().c_str());
    // Every store has saved its last change; the timer only has to stop before the process ends.
    FreeGoldTimer::instance().Stop();
    return status;
}

// The game binary: the runner with the game, or with --demo the engine's demo scene.
#include <memory>

#include "App/FreeGoldTimer.h"
#include "App/GameApp.h"
#include "App/GameFlags.h"
#include "Data/PublicTool.h"
#include "DemoApp.h"
#include "DesktopHost.h"
#include "GameScriptCommands.h"
#include "engine/backend/Runner.h"

int main(int argc, char** argv) {
    eng::Runner runner(eng::RunnerSettings{"Mirefin", eng::Size(320, 480)});
    AddGameFlags(runner.flags());
    bool demo = false, widgets = false;
    runner.flags().addSwitch("--demo", "run the engine's demo scene instead of the game", [&demo] { demo = true; });
    runner.flags().addSwitch("--demo-widgets", "run the engine's widgets demo (text, char map, nine-slice, scroll view)",
                             [&widgets] { widgets = true; });
    registerGameScriptCommands();

    std::unique_ptr<eng::Application> app;
    runner.beforeLaunch = [&](eng::Runner& r) {
        if (r.seed()) PublicTool::seedRandom(*r.seed());
        DesktopHostOptions host;
        host.openMailHandler = r.backend() == eng::BackendKind::Window;
        registerDesktopHost(host);
        // Headless frames step a fixed time: the free-gold timer follows them, so scripts repeat.
        GameApp::SetTimerOnFrames(r.backend() == eng::BackendKind::Headless);
        if (demo || widgets) {
            app = std::make_unique<eng::DemoApp>(widgets);
        } else {
            app = std::make_unique<GameApp>();
        }
    };
    int status = runner.run(argc, argv);
    // Every store has saved its last change; the timer only has to stop before the process ends.
    FreeGoldTimer::instance().Stop();
    return status;
}

// engine-demo: the engine alone, running its demo scene, its widgets screen or the sprite field.
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/backend/FrameLimit.h"
#include "engine/backend/Runner.h"
#include "engine/examples/DemoApp.h"
#include "engine/platform/FlagParser.h"

// Sets up a runner with the demo's names and flags, then lets it run a DemoApp. The flag handlers
// only store their choices in locals, and the launch hook reads those to build the application, so
// the flags have to be parsed before the hook runs. All captures are by reference, which holds
// because run() is called while the locals are still in scope.
int main(int argc, char** argv) {
    eng::FrameLimit frameLimit(std::chrono::steady_clock::now());
    eng::RunnerSettings settings;
    settings.app.name = "engine-demo";
    settings.app.dataFolder = "engine-demo";
    settings.app.environmentPrefix = "ENGINE_DEMO";
    settings.app.windowTitle = "Engine demo";
    settings.app.userAgent = "engine-demo";
    // The demos draw their own pictures: they need no package and save nothing.
    settings.needsPackage = false;
    settings.needsWritableDirectory = false;
    eng::Runner runner(settings);
    bool widgets = false;
    long sprites = 0;
    runner.flags().addSwitch("--widgets", "show the widgets screen (text, char map, nine-slice, scroll view, text box)",
                             [&widgets] { widgets = true; });
    runner.flags().addValue("--sprites", "N",
                            "show the sprite field: N moving 32 x 32 sprites, no frame cap, frames per second at exit",
                            [&](const std::string& v, std::string& error) {
                                // Accepts 1 to 100000, which also fits the later cast to int. Zero
                                // cannot be asked for, so it stays free to mean that no sprite
                                // field was chosen.
                                if (!eng::FlagParser::parseWholeNumber(v, 1, 100000, sprites, error)) return false;
                                runner.setUncapped(true);
                                return true;
                            });
    frameLimit.addFlag(runner.flags());

    // Declared outside the hook, so the application is still there after run() to give its
    // summary.
    std::unique_ptr<eng::DemoApp> app;
    runner.beforeLaunch = [&](eng::Runner&) {
        app = std::make_unique<eng::DemoApp>(widgets, int(sprites));
        frameLimit.arm();
    };
    const int status = runner.run(argc, argv);
    // `app` is still empty when the run ended without reaching the launch hook.
    if (app && sprites > 0) std::printf("%s\n", app->frameSummary().c_str());
    return status;
}

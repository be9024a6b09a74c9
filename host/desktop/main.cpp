// The game binary: the runner, playing the engine's demo until the game's screens exist.
#include "DemoApp.h"
#include "engine/backend/Runner.h"

int main(int argc, char** argv) {
    // --demo picks the demo explicitly (scripts that test the engine use it); it is the only
    // application for now.
    eng::Runner runner(eng::RunnerSettings{"Mirefin", eng::Size(320, 480)});
    runner.flags().addSwitch("--demo", "run the engine's demo scene instead of the game", [] {});
    eng::DemoApp app;
    return runner.run(argc, argv);
}

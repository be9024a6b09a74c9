// The game on a web page: the page's runner with the game, its timers on the frames (the page has one thread).
#include "App/GameApp.h"
#include "Common/GameDescription.h"
#include "Scene/BeginLayer.h"
#include "engine/backend/web/WebRunner.h"

int main() {
    eng::WebRunnerSettings settings;
    settings.app = GameDescription();
    // Both outlive main(): the browser runs the frames after it returns.
    static eng::WebRunner runner(settings);
    runner.beforeLaunch = [](eng::WebRunner&) {
        // No thread to count on: the free-gold timer and the title's countdown follow the frames' time.
        GameApp::SetTimerOnFrames(true);
        BeginLayer::SetWorkerOnFrames(true);
        static GameApp app;
    };
    return runner.start() ? 0 : 1;
}

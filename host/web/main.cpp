// The game on a web page: the page's runner with the game, its timers on the frames (the page has one thread),
// and the game's state dump for the page's scripts.
#include <emscripten/emscripten.h>

#include <string>

#include "App/GameApp.h"
#include "App/GameDump.h"
#include "Common/GameDescription.h"
#include "Scene/BeginLayer.h"
#include "engine/backend/web/WebRunner.h"

extern "C" {
// The dump's JSON, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* mirefin_dump_json() {
    static std::string json;
    json = GameDumpJson();
    return json.c_str();
}
}

// Module.gameDump() answers the page's window.mirefin.dump().
EM_JS(void, mirefin_offer_dump, (), {
    Module.gameDump = () => JSON.parse(UTF8ToString(_mirefin_dump_json()));
});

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
    mirefin_offer_dump();
    return runner.start() ? 0 : 1;
}

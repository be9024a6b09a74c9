// The game on a web page: the page's runner with the game, its timers on the frames (the page has one thread),
// the native flags the page's address may set, and the game's script commands and state dump.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "App/GameApp.h"
#include "App/GameDump.h"
#include "App/GameFlags.h"
#include "App/GameScriptCommands.h"
#include "Common/GameDescription.h"
#include "Data/PublicTool.h"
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
    static std::optional<uint32_t> seed;
    // As on the command line: ?seed=N repeats the game's draws, ?odds-server=URL and the others set its servers.
    runner.flags().addValue("--seed", "N", "seed the game's random source", [](const std::string& v, std::string& error) {
        uint32_t n = 0;
        const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
        if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
            error = "expected a whole number from 0 to 4294967295";
            return false;
        }
        seed = n;
        return true;
    });
    AddGameFlags(runner.flags());
    registerGameScriptCommands();
    runner.beforeLaunch = [](eng::WebRunner&) {
        if (seed) {
            std::srand(*seed);
            PublicTool::seedRandom(*seed);
        }
        // No thread to count on: the free-gold timer and the title's countdown follow the frames' time.
        GameApp::SetTimerOnFrames(true);
        BeginLayer::SetWorkerOnFrames(true);
        static GameApp app;
    };
    mirefin_offer_dump();
    return runner.start() ? 0 : 1;
}

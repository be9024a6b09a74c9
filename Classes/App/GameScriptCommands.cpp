// The game's own script commands for headless runs.
#include "App/GameScriptCommands.h"

#include <string>

#include "App/FreeGoldTimer.h"
#include "App/GameDump.h"
#include "engine/backend/headless/ScriptPlayer.h"
#include "engine/platform/Application.h"

namespace {

// The background stops the frame loop, and with it the free-gold timer that headless runs drive from
// the frames. The script time spent there reaches the timer on the return, as a sleeping device's
// clock reaches the timer's thread. Wraps the engine's two commands, which stay as they are.
void countBackgroundTimeForTheTimer() {
    static double s_since = 0;  // script time of the move to the background
    eng::ScriptCommands& commands = eng::ScriptCommands::instance();
    const eng::ScriptCommands::Command* found[] = {commands.find("background"), commands.find("foreground")};
    if (found[0] == nullptr || found[1] == nullptr) return;
    const eng::ScriptCommands::Command background = *found[0], foreground = *found[1];
    commands.add(
        "background", background.minArgs, background.maxArgs, background.usage,
        [background](eng::ScriptContext& context, const eng::ScriptLine& line, std::string& error) {
            if (!eng::Application::isInBackground()) s_since = context.now();
            return background.handler(context, line, error);
        },
        background.check);
    commands.add(
        "foreground", foreground.minArgs, foreground.maxArgs, foreground.usage,
        [foreground](eng::ScriptContext& context, const eng::ScriptLine& line, std::string& error) {
            if (eng::Application::isInBackground()) {
                FreeGoldTimer::instance().AddTimeWithoutFrames(context.now() - s_since);
            }
            return foreground.handler(context, line, error);
        },
        foreground.check);
}

}  // namespace

void registerGameScriptCommands() {
    static bool wrapped = false;
    if (!wrapped) countBackgroundTimeForTheTimer();
    wrapped = true;
    eng::ScriptCommands::instance().add(
        "dump", 1, 1, "dump NAME",
        [](eng::ScriptContext& context, const eng::ScriptLine& line, std::string& error) {
            std::string path;
            if (!context.outputPath(line.args[0], path, error)) return false;
            if (!WriteGameDump(path)) {
                error = "cannot write " + path;
                return false;
            }
            return true;
        },
        [](const eng::ScriptLine& line, std::string& error) {
            return eng::ScriptCommands::checkOutputName(line.args[0], error);
        });
}

// The game's own script commands for headless runs.
#include "GameScriptCommands.h"

#include <string>

#include "App/GameDump.h"
#include "engine/backend/headless/ScriptPlayer.h"

// Adds one command to the shared registry as two callbacks: the first resolves the name to an
// output path and writes the dump there, the second checks the name alone, with no script context.
void registerGameScriptCommands() {
    eng::ScriptCommands::instance().add(
        "dump", 1, 1, "dump NAME",
        [](eng::ScriptContext& context, const eng::ScriptLine& line, std::string& error) {
            std::string path;
            // On failure, error is passed on just as outputPath left it; only a failed write gets
            // its text here.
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

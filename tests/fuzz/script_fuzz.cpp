// The headless script parser: every line is checked before anything plays; a refusal names its line.
#include <string>

#include "engine/backend/headless/ScriptPlayer.h"
#include "support/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::ScriptPlayer player;
    std::string error;
    if (player.load(fuzz::text(data, size), error)) {
        for (const eng::ScriptLine& line : player.lines()) {
            FUZZ_CHECK(line.number >= 1);
            FUZZ_CHECK(eng::ScriptCommands::instance().find(line.command) != nullptr);
        }
    } else {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
    }
    return 0;
}

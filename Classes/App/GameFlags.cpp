// The game's own command-line flags: the base addresses of its servers and its share link.
#include "App/GameFlags.h"

#include "Common/ConfigDefaults.h"
#include <string>

#include "engine/platform/PlatformFlags.h"

void AddGameFlags(eng::FlagParser& parser) {
    eng::addConfigUrlFlag(parser, "--odds-server", std::string(ConfigDefaults::kOddsServer), "base address of the odds server");
    eng::addConfigUrlFlag(parser, "--stats-server", std::string(ConfigDefaults::kStatsServer), "base address of the statistics server");
    eng::addConfigUrlFlag(parser, "--time-server", std::string(ConfigDefaults::kTimeServer), "base address of the time server");
    eng::addConfigUrlFlag(parser, "--share-link", std::string(ConfigDefaults::kShareLink), "the link put in shared texts");
}

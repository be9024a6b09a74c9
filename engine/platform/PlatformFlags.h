// The platform's command-line flags (directories and configuration), for the runner's parser.
#pragma once

#include "engine/platform/FlagParser.h"

namespace eng {

// Adds --package-dir DIR, --data-dir DIR and the configuration flags (--odds-server URL,
// --stats-server URL, --time-server URL, --share-link URL, --config KEY=VALUE) to the parser.
// Their handlers set FileUtils' directories and Config's overrides as they are parsed.
void addPlatformFlags(FlagParser& parser);

}  // namespace eng

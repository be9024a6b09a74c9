// The platform's command-line flags (directories and configuration), for the runner's parser.
#pragma once

#include <string>

#include "engine/platform/FlagParser.h"

namespace eng {

// Adds --package-dir DIR, --data-dir DIR and --config KEY=VALUE to the parser. Their handlers
// set FileUtils' directories and Config's overrides as they are parsed. The help names the
// application description's data folder: install the description first.
void addPlatformFlags(FlagParser& parser);
// Adds --config KEY=VALUE alone (a page's folders are its own, but its configuration may be set).
void addConfigFlag(FlagParser& parser);

// Adds a flag taking an http:// or https:// address that overrides the configuration key; the
// application names its own (a server's base address, say).
void addConfigUrlFlag(FlagParser& parser, const std::string& flag, const std::string& key, const std::string& help);

}  // namespace eng

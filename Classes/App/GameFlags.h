// The game's own command-line flags: the base addresses of its servers and its share link.
#pragma once

namespace eng {
class FlagParser;
}

// Adds --odds-server, --stats-server, --time-server and --share-link (each an http:// or
// https:// address that overrides its configuration setting) to the parser.
void AddGameFlags(eng::FlagParser& parser);

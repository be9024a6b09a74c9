// The odds tables a run plays by, read through the game's own codecs, with the checks that turn an
// input the game would half read into an error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Rules/OddsTables.h"

namespace sim {

// The local odds file's bytes over the tables, as the game reads them; an error text when the file
// stops before its last table (the game would keep the tables it did not reach) or a table is past the
// rules' bounds (Rules/OddsBounds.h).
std::string ReadOddsFile(rules::OddsTables& tables, const unsigned char* data, size_t size);
// The server's "|" answer over the tables, as the game imports it; an error text when a token is not a
// number (the game would read it as 0) or a table is past the rules' bounds.
std::string ReadOddsAnswer(rules::OddsTables& tables, std::string_view text);

}  // namespace sim

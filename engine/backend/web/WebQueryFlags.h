// The page address's query as command-line flags: "?seed=7&odds-server=http://..." as "--seed 7 --odds-server ...".
#pragma once
#include <string>
#include <vector>

namespace eng {

class FlagParser;

// The query's pairs, decoded, in their order: every key the parser has as "--KEY" becomes "--KEY=VALUE";
// other keys (an address carries keys of its own) are left out.
std::vector<std::string> queryFlags(const FlagParser& parser);

}  // namespace eng

// The one escape for every text the pages show, and the pages' shared pieces.
#pragma once

#include <string>
#include <string_view>

namespace oper {

// Text as HTML character data or a quoted attribute value: & < > " ' escaped, and any byte that is not
// printable ASCII or valid UTF-8 shown as U+FFFD, so uploaded text can never become markup.
std::string Escape(std::string_view text);

// A device id as shown: the first 8 characters and "…" when longer than 12, in full to admins; escaped.
std::string ShownDeviceId(std::string_view id, bool full);

// The stylesheet served at /style.css (the page has no script).
std::string_view StyleSheet();

}  // namespace oper

// The script commands of text entry: `type TEXT` types into the focused text box.
#pragma once

namespace eng {

class ScriptCommands;

// Adds `type TEXT`: the rest of the line, as written, goes to the focused box as typed
// UTF-8 text; the command fails when no box has the focus.
void addTextEntryCommands(ScriptCommands& commands);

}  // namespace eng

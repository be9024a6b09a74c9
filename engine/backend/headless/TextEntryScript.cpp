// The script commands of text entry: `type TEXT` types into the focused text box.
#include "engine/backend/headless/TextEntryScript.h"

#include "engine/backend/headless/ScriptPlayer.h"
#include "engine/ui/EditBox.h"

namespace eng {

void addTextEntryCommands(ScriptCommands& commands) {
    commands.add("type", 1, -1, "type TEXT", [](ScriptContext&, const ScriptLine& line, std::string& error) {
        if (EditBox::dispatchText(line.rest)) return true;
        error = "type: no text box has the focus";
        return false;
    });
}

}  // namespace eng

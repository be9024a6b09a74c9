// The game's parts of --help.
#include "GameHelp.h"

#include "engine/backend/Runner.h"
#include "engine/backend/headless/ScriptPlayer.h"

// Fills the game's part of the --help text by handing the runner titled blocks of fixed text, and
// gives the script command table its wording for "dump". It only describes: keys, variables and
// paths are acted on elsewhere, so a change there has to be copied here by hand. main calls it
// before runner.run, which takes the arguments.
void addGameHelp(eng::Runner& runner) {
    runner.addHelpSection({"controls (window)",
                           "  left mouse button   the finger: tap a control, or the grab button to pat it\n"
                           "  Escape, Backspace   the back key (on the title screen it leaves the game)\n"
                           "  arrow keys          tilt the phone (shake a grab loose from the keyboard)\n"
                           "  Space               on the machine: pat the grab button (or grab)\n"
                           "  Enter               on the machine: insert a coin\n"
                           "  F11                 full screen on and off\n"
                           "  closing the window  leaves the game; the window's size and place are remembered\n"});
    // The 320 x 480 here repeats the designSize set in main, so the two must change together; 160
    // 240 is the middle of the design.
    runner.addHelpSection({"script commands (--script FILE)",
                           "  one a line, # starts a comment; X Y are points of the 320 x 480 design, origin\n"
                           "  bottom-left; a script is checked whole before it plays\n",
                           true});
    // The name must match the "dump" that registerGameScriptCommands adds, which main calls just
    // before this.
    eng::ScriptCommands::instance().describe(
        "dump", "write the game's tables, records and the running screen's state as NAME (JSON)");
    runner.addHelpSection(
        {"environment",
         "  MIREFIN_BACKEND       \"headless\" for the headless backend, \"window\" (the default) for a window\n"
         "  MIREFIN_PACKAGE_DIR   the application package, when --package-dir is not given\n"
         "  XDG_DATA_HOME         where the data folder goes (default ~/.local/share)\n"
         "  SDL_VIDEODRIVER, SDL_AUDIODRIVER   SDL's choice of video and audio driver\n"
         "  LC_ALL, LC_MESSAGES, LANG          the language reported with the statistics\n"});
    // The default folder extends the XDG_DATA_HOME default given in the section above, so keep
    // both in step.
    runner.addHelpSection(
        {"progress",
         "  Gold, coins, the collection book, settings and the window's place are saved as you play in\n"
         "  $XDG_DATA_HOME/mirefin/ (~/.local/share/mirefin/ by default; --data-dir DIR for another).\n"
         "  To start afresh, quit the game and remove that folder; to try a fresh game and keep\n"
         "  yours, give --data-dir with an empty folder.\n"});
}

// The game's own script commands for scripted runs (headless, and the page's).
#pragma once

// Adds "dump NAME": writes the profile, the settings and the hub's tables (and every registered
// section) as JSON to NAME in the run's output directory.
// Also makes "background" ... "foreground" count the script time between them for the free-gold timer.
void registerGameScriptCommands();

// The game's own script commands for headless runs.
#pragma once

// Adds "dump NAME": writes the profile, the settings and the hub's tables (and every registered
// section) as JSON to NAME in the run's output directory.
void registerGameScriptCommands();

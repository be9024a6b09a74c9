// The game's parts of --help: how to play it, what scripts can do, what it reads and where it saves.
#pragma once

namespace eng {
class Runner;
}

// Adds the sections after the flags: controls, script commands, environment, progress.
void addGameHelp(eng::Runner& runner);

// Runs the game binary as a child process with an argument vector and waits for it, with a deadline.
#pragma once

#include <string>
#include <vector>

namespace test {

struct RunResult {
    int exitCode = -1;  // -1 when it did not exit normally (killed at the deadline, or a signal)
    std::string output;  // standard output and error, interleaved
};

// The game binary with the arguments; killed after the deadline in seconds.
RunResult runGame(const std::vector<std::string>& args, double deadlineSeconds = 60);

}  // namespace test

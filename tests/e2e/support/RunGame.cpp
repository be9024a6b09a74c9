// Runs the game binary as a child process with an argument vector and waits for it, with a deadline.
#include "RunGame.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace test {

// Forks a child that sends both output streams into one pipe and becomes the game, while the
// parent collects the text until end of file or the deadline. The child is then reaped, and only a
// normal exit replaces the default exit code of -1.
RunResult runGame(const std::vector<std::string>& args, double deadlineSeconds) {
    RunResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    pid_t child = fork();
    if (child < 0) return result;
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        std::string binary = MIREFIN_BINARY;
        argv.push_back(binary.data());
        // execv takes non-const pointers, so they point into a copy that lives until the call.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only if execv failed; _exit skips the parent's inherited exit handlers and stdio
        // buffers.
        _exit(127);
    }
    // While the parent held this end open, read would never report end of file.
    close(pipeFds[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(child, SIGKILL);
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;
        result.output.append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace test

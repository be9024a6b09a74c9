// mirefin-server under a low descriptor limit of its own, held by many idle connections: by default its game
// listener stops taking connections before the process runs out, so the operator page and, once they go, the
// game are served; made to run out, it waits between accepts rather than spinning, and logs the streak once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "server/GameService.h"
#include "support/Backends.h"
#include "support/TestServer.h"

namespace {

using namespace std::chrono_literals;

// The binary as a child whose descriptor limit is set before it starts; its standard error goes to a file.
class LimitedServer {
public:
    LimitedServer(const test::TestDatabase& db, rlim_t descriptors, std::vector<std::string> flags) : m_log(db.dir() + "log") {
        const std::string ports = db.dir() + "ports";
        std::vector<std::string> args = {MIREFIN_SERVER_BINARY, "--database", db.target(), "--spool", db.dir() + "spool",
                                         "--odds-file", std::string(MIREFIN_PACKAGE_DIR) + "/GLData.data",
                                         "--game-listen", "127.0.0.1:0", "--operator-listen", "127.0.0.1:0",
                                         "--port-file", ports, "--max-connections-per-address", "100000"};
        args.insert(args.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            const rlimit limit{descriptors, descriptors};
            const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0 || log < 0 || ::dup2(log, STDERR_FILENO) < 0) ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        for (int i = 0; i < 2000 && !game; ++i) {
            const std::string text = test::readFile(ports);
            std::smatch m;
            if (std::regex_search(text, m, std::regex("game (\\d+)\noperator (\\d+)\n"))) {
                game = static_cast<uint16_t>(std::stoi(m[1]));
                operatorPort = static_cast<uint16_t>(std::stoi(m[2]));
            }
            std::this_thread::sleep_for(5ms);
        }
    }
    ~LimitedServer() { Stop(); }

    std::string log() const { return test::readFile(m_log); }
    // Waits up to five seconds for the log to hold the pattern.
    bool WaitFor(const std::string& pattern) const {
        for (int i = 0; i < 500; ++i) {
            if (std::regex_search(log(), std::regex(pattern))) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // Ends it; its log.
    std::string Stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        return log();
    }

    uint16_t game = 0, operatorPort = 0;

private:
    std::string m_log;
    pid_t m_pid = -1;
};

// Idle connections: they connect and send nothing, as a slow or hostile client would.
struct Idle {
    std::vector<int> fds;
    Idle(uint16_t port, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = test::Connect(port);
            if (fd >= 0) fds.push_back(fd);
        }
    }
    ~Idle() { Close(); }
    void Close() {
        for (int fd : fds) ::close(fd);
        fds.clear();
    }
};

// The status of a GET, retried for a few seconds while the server has closed the connection unanswered.
int Get(uint16_t port, const std::string& path) {
    for (int i = 0; i < 50; ++i) {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(2);
        c.set_read_timeout(2);
        if (httplib::Result r = c.Get(path)) return r->status;
        std::this_thread::sleep_for(100ms);
    }
    return 0;
}

constexpr rlim_t kDescriptors = 128;
constexpr int kIdle = 200;  // well past the descriptor limit

TEST(Descriptors, TheConnectionLimitKeepsDescriptorsInHand) {
    test::TestDatabase db(test::Backend::Sqlite);
    LimitedServer s(db, kDescriptors, {});
    ASSERT_NE(s.game, 0) << s.log();
    Idle idle(s.game, kIdle);
    ASSERT_TRUE(s.WaitFor("game listener on port \\d+: \\d+ connections open, as many as it takes")) << s.log();
    // The game's listener is full, yet the process has descriptors left: the operator page is served.
    EXPECT_EQ(Get(s.operatorPort, "/login"), 200);
    idle.Close();
    EXPECT_EQ(Get(s.game, server::kTimePath), 200);
    const std::string log = s.Stop();
    EXPECT_TRUE(std::regex_search(log, std::regex("game listener on port \\d+: taking connections again; \\d+ refused")))
        << log;
    EXPECT_EQ(log.find("cannot accept"), std::string::npos) << log;
}

// The sanitized build (ASan with UBSan): UBSan checks an object's type it has not met lately by probing memory
// through a new pipe, which a process out of descriptors cannot make, and reports the check as a bad vptr (in
// Boost's error categories here) however sound the object is.
#if defined(__SANITIZE_ADDRESS__)
#define MIREFIN_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIREFIN_TEST_SANITIZED 1
#endif
#endif

TEST(Descriptors, OutOfDescriptorsTheListenerWaitsBetweenAccepts) {
#ifdef MIREFIN_TEST_SANITIZED
    GTEST_SKIP() << "UBSan cannot check types in a process out of descriptors";
#endif
    test::TestDatabase db(test::Backend::Sqlite);
    LimitedServer s(db, kDescriptors, {"--max-connections", "100000"});
    ASSERT_NE(s.game, 0) << s.log();
    Idle idle(s.game, kIdle);
    ASSERT_TRUE(s.WaitFor("game listener on port \\d+: cannot accept \\(Too many open files\\)")) << s.log();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(500ms);
    idle.Close();
    EXPECT_EQ(Get(s.game, server::kTimePath), 200);
    const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::string log = s.Stop();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("accepting again; (\\d+) accepts failed for want of descriptors")))
        << log;
    // Once every pause, not as fast as the loop can go (that would be many thousands a second).
    const long failed = std::stol(m[1]);
    EXPECT_GE(failed, 1);
    EXPECT_LE(failed, 10 + held.count() / 20) << "over " << held.count() << " ms";
}

}  // namespace

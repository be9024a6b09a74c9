// mirefin-server as the operator runs it: refusals in one line with a failing status, the odds commands,
// and the port file a starter reads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "server/Storage.h"
#include "support/Backends.h"

namespace {

using test::Backend;

// What one run left behind. The status is the exit code, or -1 when the command did not end by
// exiting.
struct Outcome {
    int status;
    std::string output;  // stdout and stderr
};

// Arguments are single-quoted; none of the tests' arguments holds a quote.
Outcome Server(const std::vector<std::string>& args) {
    std::string command = MIREFIN_SERVER_BINARY;
    for (const std::string& a : args) command += " '" + a + "'";
    // popen hands back only standard output, so standard error is folded into it; the refusal
    // checks read both from one string.
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // The loop above reads to end of file first, so the command cannot stall on a full pipe before
    // it is waited for here.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class CliTest : public testing::TestWithParam<Backend> {
protected:
    // Built anew for each test, so no test sees the versions another one published.
    test::TestDatabase db{GetParam()};
    std::string odds = std::string(MIREFIN_PACKAGE_DIR) + "/GLData.data";
};

TEST_P(CliTest, ANewerDatabaseIsRefusedInOneLine) {
    // Migrating first creates the schema_version row that the update below changes.
    ASSERT_EQ(Server({"migrate", "--database", db.target()}).status, 0);
    {
        // The block ends this test's own hold on the storage before the server opens the same
        // database.
        std::string error;
        auto storage = server::Storage::Open(db.target(), error);
        ASSERT_TRUE(storage->Exec("UPDATE schema_version SET version = 999"));
    }
    const Outcome r = Server({"--database", db.target(), "--odds-file", odds, "--game-listen", "127.0.0.1:0",
                          "--operator-listen", "127.0.0.1:0"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("newer"), std::string::npos) << r.output;
    // The first newline is also the last character, so there is exactly one line. Empty output
    // would compare equal too, since both sides wrap to npos; the search for the word above rules
    // that out.
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
}

TEST_P(CliTest, OddsPublishNamesItsBaseAndRollbackRepublishes) {
    // The commands work on the database alone, migrating it first.
    std::string error;
    const test::TempDir dir;
    Outcome list = Server({"odds", "list", "--database", db.target()});
    EXPECT_EQ(list.output, "");
    // A valid answer file (with a trailing newline, as an editor saves it).
    std::string answer = "1";
    // The loop adds 504 ones to the first, making 505 fields; the six below and then 21 threes
    // bring the answer to 532.
    for (int i = 1; i < 505; ++i) answer += "|1";
    answer += "|1|5|500|0|0|0";
    for (int i = 0; i < 21; ++i) answer += "|3";
    test::writeFile(dir.file("answer.txt"), answer + "\n");
    Outcome first = Server({"odds", "publish", dir.file("answer.txt"), "--base", "0", "--author", "ann", "--comment", "one",
                        "--database", db.target()});
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.output, "published version 1\n");
    // Version 1 is now the latest, so the same base of 0 no longer matches.
    Outcome stale = Server({"odds", "publish", dir.file("answer.txt"), "--base", "0", "--author", "ann", "--comment", "x",
                        "--database", db.target()});
    EXPECT_NE(stale.status, 0);
    EXPECT_NE(stale.output.find("stale"), std::string::npos) << stale.output;
    test::writeFile(dir.file("bad.txt"), "1|2|3");
    // The base is the current one, so only the three-field content is left to refuse.
    Outcome bad = Server({"odds", "publish", dir.file("bad.txt"), "--base", "1", "--author", "ann", "--comment", "x",
                      "--database", db.target()});
    EXPECT_NE(bad.status, 0);
    // A rollback publishes the old answer under a new number. Getting 2 also shows that the two
    // refused publishes used up no version.
    Outcome back = Server({"odds", "rollback", "1", "--author", "bob", "--database", db.target()});
    EXPECT_EQ(back.output, "published version 2\n");
    auto storage = server::Storage::Open(db.target(), error);
    // Compared with the string without its newline, so the file's trailing newline must not be
    // stored.
    EXPECT_EQ(storage->Odds(2)->answer, answer);
    EXPECT_EQ(storage->Odds(2)->author, "bob");
}

TEST_P(CliTest, TheOperatorListenerStaysOnLoopback) {
    const Outcome r = Server({"--database", db.target(), "--odds-file", odds, "--game-listen", "127.0.0.1:0",
                          "--operator-listen", "0.0.0.0:0"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("loopback"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
}

TEST_P(CliTest, ATlsCertificateThatDoesNotLoadIsRefusedInOneLine) {
    const test::TempDir dir;
    test::writeFile(dir.file("cert.pem"), "not a certificate\n");
    test::writeFile(dir.file("key.pem"), "not a key\n");
    // The operator address is not loopback here either, but with a certificate given the refusal
    // has to name the certificate option.
    const Outcome r = Server({"--database", db.target(), "--odds-file", odds, "--game-listen", "127.0.0.1:0",
                              "--operator-listen", "0.0.0.0:0", "--tls-cert", dir.file("cert.pem"), "--tls-key",
                              dir.file("key.pem")});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("--tls-cert"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
}

TEST_P(CliTest, ThePortFileNamesTheListenersAndGoesAtTheEnd) {
    const test::TempDir dir;
    const std::string ports = dir.file("ports");
    // Server() waits for the command to end, which a listening server does not do by itself, so
    // this test forks and keeps the process id to signal it.
    const pid_t child = ::fork();
    // If the exec fails, _exit ends the child at once, without running the test program's exit
    // handlers or the rest of this test twice.
    if (child == 0) {
        ::execl(MIREFIN_SERVER_BINARY, MIREFIN_SERVER_BINARY, "--database", db.target().c_str(), "--odds-file",
                odds.c_str(), "--game-listen", "127.0.0.1:0", "--operator-listen", "127.0.0.1:0", "--port-file",
                ports.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string text;
    // Polls every 10 ms, up to 500 times, so a server that never writes the file fails the test
    // after about five seconds.
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = test::readFile(ports);
    }
    EXPECT_EQ(text.rfind("game ", 0), 0u) << text;
    EXPECT_NE(text.find("\noperator "), std::string::npos) << text;
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Unhandled, SIGTERM would kill the process and WIFEXITED would be false; a zero exit shows
    // the server caught it and shut down in order.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(test::readFile(ports), "");
}

// Runs every test above once on each backend.
INSTANTIATE_TEST_SUITE_P(Backends, CliTest, testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

}  // namespace

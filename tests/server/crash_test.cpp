// The server killed at random moments under load: after each restart every acknowledged upload is there byte
// for byte, the file passes its integrity check, and nothing is left unparsed.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "server/GameService.h"
#include "server/Storage.h"
#include "support/Backends.h"

namespace {

using test::Backend;

// Each backend goes through this many start-and-kill rounds on one database, so damage left by an
// early kill is carried into the later starts.
constexpr int kKills = 50;
constexpr int kSenders = 4;

// Each combination of kill, sender and n gives a different text, so a whole body serves as its own
// identity when the sets are compared at the end. Body(3, 1, 7) starts with
// "text=|Android8|English|1|crash-3-1-7", goes on with 31 fields of "|7" and ends with one round
// record after the "@".
std::string Body(int kill, int sender, int n) {
    std::string text = "text=|Android8|English|1|crash-" + std::to_string(kill) + "-" + std::to_string(sender) + "-" +
                       std::to_string(n);
    for (int i = 0; i < 31; ++i) text += "|" + std::to_string(n);
    return text + "|@1,50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#";
}

class CrashTest : public testing::TestWithParam<Backend> {
protected:
    // Starts the binary; its game port once the port file names it, 0 if it never did.
    uint16_t Start() {
        // The port file of the previous run has to go first, or the loop below would read its port
        // at once and the senders would connect to a server that is already dead.
        std::remove(ports.c_str());
        child = ::fork();
        if (child == 0) {
            ::execl(MIREFIN_SERVER_BINARY, MIREFIN_SERVER_BINARY, "--database", db.target().c_str(), "--spool",
                    (db.dir() + "spool").c_str(), "--odds-file", odds.c_str(), "--game-listen", "127.0.0.1:0",
                    "--operator-listen", "127.0.0.1:0", "--port-file", ports.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Polls for about five seconds, 1000 tries 5 ms apart. A file that is missing or empty
        // just means another try, and a child that failed to exec shows up as the same 0 at the
        // end.
        for (int i = 0; i < 1000; ++i) {
            const std::string text = test::readFile(ports);
            if (text.rfind("game ", 0) == 0) return static_cast<uint16_t>(std::stoi(text.substr(5)));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }

    // The members are built in this order, and ports takes its directory from db, so db must stay
    // declared before it.
    test::TestDatabase db{GetParam()};
    std::string odds = std::string(MIREFIN_PACKAGE_DIR) + "/GLData.data";
    std::string ports = db.dir() + "ports";
    pid_t child = -1;
};

TEST_P(CrashTest, AcknowledgedUploadsSurviveKillNine) {
    // A fixed seed gives the same series of delays before the kills in every run, though where the
    // server is when the signal lands still varies.
    std::mt19937 random(12345);
    std::set<std::string> acknowledged;
    std::mutex mutex;
    for (int kill = 0; kill < kKills; ++kill) {
        const uint16_t port = Start();
        ASSERT_NE(port, 0) << "the server did not start (kill " << kill << ")";
        std::atomic<bool> stop{false};
        std::vector<std::thread> senders;
        for (int s = 0; s < kSenders; ++s) {
            // s is taken by value because the loop changes it while the threads run. The rest is
            // taken by reference, which holds only because the threads are joined before this
            // round's locals go away.
            senders.emplace_back([&, s] {
                httplib::Client client("127.0.0.1", port);
                client.set_connection_timeout(1);
                client.set_read_timeout(2);
                for (int n = 0; !stop; ++n) {
                    const std::string body = Body(kill, s, n);
                    httplib::Result r = client.Post(server::kStatsPath, body, "application/x-www-form-urlencoded");
                    // An upload whose answer was lost is left out of acknowledged even though the
                    // server may have stored it. That is allowed, and is counted separately in the
                    // last line of output.
                    if (!r) break;  // killed
                    if (r->status == 200) {
                        std::lock_guard<std::mutex> lock(mutex);
                        acknowledged.insert(body);
                    }
                }
            });
        }
        // The kill falls 20 to 150 ms into the load. The signal call needs its leading "::"
        // because the loop variable kill hides the function.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 150)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Set only after the child has been reaped. A sender normally ends on its failed request,
        // and the flag ends one that is between requests.
        stop = true;
        for (std::thread& t : senders) t.join();
    }
    // The last start reads what the last kill left.
    ASSERT_NE(Start(), 0);
    ::kill(child, SIGTERM);
    // Waiting for the exit makes sure the server has finished with the database before the test
    // opens it.
    int status = 0;
    ::waitpid(child, &status, 0);

    std::string error;
    std::unique_ptr<server::Storage> storage = server::Storage::Open(db.target(), error);
    ASSERT_TRUE(storage) << error;
    if (GetParam() == Backend::Sqlite) {
        server::SqlResult check = storage->Exec("PRAGMA integrity_check");
        ASSERT_TRUE(check);
        EXPECT_EQ(check.rows.at(0).at(0), "ok");
    }
    std::set<std::string> stored;
    for (const server::StoredUpload& u : storage->Uploads(false)) stored.insert(u.body);
    size_t missing = 0;
    // Adds 1 for each acknowledged body that is not in stored.
    for (const std::string& body : acknowledged) missing += stored.count(body) == 0;
    EXPECT_EQ(missing, 0u);
    // Without this, a run in which no upload was ever acknowledged would pass with nothing
    // missing.
    EXPECT_GT(acknowledged.size(), 0u);
    EXPECT_TRUE(storage->Uploads(true).empty());
    std::cout << kKills << " kills: " << acknowledged.size() << " acknowledged, " << stored.size() << " stored, "
              << stored.size() - (acknowledged.size() - missing) << " stored but not acknowledged, " << missing
              << " acknowledged but missing\n";
}

INSTANTIATE_TEST_SUITE_P(Backends, CrashTest, testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

}  // namespace

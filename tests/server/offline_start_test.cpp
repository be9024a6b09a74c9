// mirefin-server started while its PostgreSQL is down: with a spool it serves time and the kept odds version
// and spools uploads, then connects, migrates and replays once the database is up; without one it refuses in
// one line. The cluster is the test's own, so it can be stopped and started again under the running server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "server/GameService.h"
#include "server/Storage.h"
#include "support/TempDir.h"

namespace {

const std::string kPgScript = (std::filesystem::path(__FILE__).parent_path() / "pg.sh").string();

bool Cluster(const std::string& verb, const std::string& dir) {
    return std::system(("bash '" + kPgScript + "' " + verb + " '" + dir + "'").c_str()) == 0;
}

// A valid odds answer no package holds, so the one served is known to be the kept one.
std::string KeptAnswer() {
    std::string text = "7";
    for (int i = 1; i < 505; ++i) text += "|1";
    for (int i = 0; i < 4; ++i) text += "|0";
    for (int i = 0; i < 21; ++i) text += "|2";
    return text;
}

const std::string kBody =
    "text=|Android8|English|2|dev|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29|30|31|"
    "@1,50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#";

class OfflineStartTest : public testing::Test {
protected:
    void SetUp() override {
        // The cluster belongs to another user when run as root: its folder must be reachable to it.
        ::chmod(dir.path().c_str(), 0755);
        ASSERT_TRUE(Cluster("start", cluster)) << "cannot start a PostgreSQL cluster";
        conninfo = test::readFile(cluster + "/conninfo");
        while (!conninfo.empty() && conninfo.back() == '\n') conninfo.pop_back();
        ASSERT_TRUE(Cluster("halt", cluster));
    }
    void TearDown() override {
        if (child > 0) {
            ::kill(child, SIGTERM);
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        Cluster("stop", cluster);
    }

    // Starts the binary, its output in a file; its game port once the port file names it, 0 if it never did.
    uint16_t Start(const std::string& spool) {
        child = ::fork();
        if (child == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDERR_FILENO);
            ::execl(MIREFIN_SERVER_BINARY, MIREFIN_SERVER_BINARY, "--database", conninfo.c_str(), "--spool",
                    spool.c_str(), "--odds-file", odds.c_str(), "--game-listen", "127.0.0.1:0", "--operator-listen",
                    "127.0.0.1:0", "--port-file", ports.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 1000; ++i) {
            const std::string text = test::readFile(ports);
            if (text.rfind("game ", 0) == 0) return static_cast<uint16_t>(std::stoi(text.substr(5)));
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }

    test::TempDir dir;
    std::string cluster = dir.file("cluster"), spool = dir.file("spool"), ports = dir.file("ports"),
                log = dir.file("log");
    std::string odds = std::string(MIREFIN_PACKAGE_DIR) + "/GLData.data";
    std::string conninfo;
    pid_t child = -1;
    int exitStatus = 0;  // once it ended by itself
};

TEST_F(OfflineStartTest, ServesTimeAndKeptOddsSpoolsAndStoresOnceTheDatabaseIsUp) {
    server::OddsVersion kept;
    kept.version = 7;
    kept.answer = KeptAnswer();
    std::string error;
    ASSERT_TRUE(server::WriteKeptOdds(server::KeptOddsPath(spool), kept, error)) << error;

    const uint16_t port = Start(spool);
    ASSERT_NE(port, 0) << test::readFile(log);
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    client.set_read_timeout(15);
    httplib::Result time = client.Get(server::kTimePath);
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
    const std::string oddsTarget = std::string(server::kOddsPath) + "?gameid=8&version=3.0";
    httplib::Result answer = client.Get(oddsTarget);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, kept.answer);
    EXPECT_EQ(answer->get_header_value("ETag"), "\"7\"");
    httplib::Result upload = client.Post(server::kStatsPath, kBody, "application/x-www-form-urlencoded");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->status, 200);
    EXPECT_GT(std::filesystem::file_size(spool), 0u);  // acknowledged from the spool

    ASSERT_TRUE(Cluster("resume", cluster));
    // The writer tries once a second: the upload arrives, and the fresh database's own version is served.
    std::vector<server::StoredUpload> stored;
    for (int i = 0; i < 200 && stored.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (std::unique_ptr<server::Storage> storage = server::Storage::Open(conninfo, error)) {
            if (storage->SchemaVersion() > 0) stored = storage->Uploads(false);
        }
    }
    ASSERT_EQ(stored.size(), 1u) << test::readFile(log);
    EXPECT_EQ(stored[0].body, kBody);
    EXPECT_EQ(stored[0].parseState, "ok");
    std::string served;
    for (int i = 0; i < 100 && served != "\"1\""; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (httplib::Result r = client.Get(oddsTarget)) served = r->get_header_value("ETag");
    }
    EXPECT_EQ(served, "\"1\"");
    // Kept again as it changed, for the next start without the database.
    EXPECT_EQ(server::ReadKeptOdds(server::KeptOddsPath(spool), error)->version, 1) << error;

    const std::string text = test::readFile(log);
    const char* steps[] = {"storage: cannot connect to PostgreSQL: .*; started without the database: uploads go to the "
                           "spool .*spool, odds are served from the kept version 7, until it is reachable\n",
                           "storage: connected to the database\n",
                           "storage: schema version 0 migrated to \\d+\n",
                           "storage: ready; the spool is replayed and uploads are committed again\n",
                           "spool .*spool replayed: 1 upload, 1 odds request and 0 refused uploads stored\n",
                           "storage: committing again after \\d+ ms; meanwhile spooled 1 upload, answered 503 to 0 uploads\n"};
    size_t at = 0;
    for (const char* step : steps) {
        std::smatch m;
        const std::string rest = text.substr(at);
        ASSERT_TRUE(std::regex_search(rest, m, std::regex(step))) << step << "\nin:\n" << text;
        at += static_cast<size_t>(m.position(0) + m.length(0));
    }
}

// No spool to keep uploads in (its folder is missing): the refusal it always was, in one line, status 1.
TEST_F(OfflineStartTest, WithoutASpoolItRefusesToStart) {
    EXPECT_EQ(Start(dir.file("no-such-folder/spool")), 0);
    const std::string text = test::readFile(log);
    EXPECT_TRUE(std::regex_search(text, std::regex("^mirefin-server: cannot connect to PostgreSQL: [^\n]*\n$"))) << text;
    EXPECT_EQ(exitStatus, 1);
}

}  // namespace

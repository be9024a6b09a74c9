// The writer: many waiting uploads in one commit, each acknowledged after it; a database that went away
// gets the uploads through the spool, in order, once it is back; and 503 only when even the spool fails. Each
// failure is logged once as it starts and once as it ends, and each replay with what it stored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <future>
#include <mutex>
#include <regex>
#include <thread>

#include "server/Ingest.h"
#include "server/Storage.h"
#include "support/Backends.h"

namespace {

using test::Backend;

// The number goes into the device and all 31 fields, so bodies for different n never match.
// Upload(3) is "text=|Android8|English|1|device3", then "|3" 31 times, then a closing "|" with no
// round records after it.
std::string Upload(int n) {
    std::string text = "text=|Android8|English|1|device" + std::to_string(n);
    for (int i = 0; i < 31; ++i) text += "|" + std::to_string(n);
    return text + "|";
}

// Uses EXPECT because the ASSERT macros return without a value and cannot be used in a function
// that returns one. On failure to open the result is null, so each caller asserts on it before
// going on.
std::unique_ptr<server::Storage> Open(const test::TestDatabase& db) {
    std::string error;
    std::unique_ptr<server::Storage> s = server::Storage::Open(db.target(), error);
    EXPECT_TRUE(s) << error;
    if (s) {
        EXPECT_TRUE(s->Migrate().ok);
    }
    return s;
}

// Waits for one upload's answer.
int SubmitAndWait(server::Ingest& ingest, int n) {
    // The callback refers to this local promise, which is sound because get() blocks until the
    // callback has set it. The callback must come exactly once: a second set_value would throw,
    // and with none the test would hang.
    std::promise<int> status;
    ingest.Submit({100, "p", Upload(n)}, [&](int s) { status.set_value(s); });
    return status.get_future().get();
}

// What the writer logs.
class Lines {
public:
    server::Log log() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        };
    }
    std::vector<std::string> all() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Each line matches its pattern, in order, and there are no others.
    void Expect(const std::vector<std::string>& patterns) {
        const std::vector<std::string> lines = all();
        std::string got;
        for (const std::string& l : lines) got += l + "\n";
        ASSERT_EQ(lines.size(), patterns.size()) << got;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(std::regex_search(lines[i], std::regex(patterns[i]))) << patterns[i] << "\n" << got;
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class IngestTest : public testing::TestWithParam<Backend> {
protected:
    test::TestDatabase db{GetParam()};
};

TEST_P(IngestTest, ManyUploadsAreAcknowledgedAfterTheirCommit) {
    std::unique_ptr<server::Storage> storage = Open(db);
    ASSERT_TRUE(storage);
    // Declared after storage, so it is destroyed first, while the storage it was given still
    // exists.
    server::Ingest ingest(*storage, db.dir() + "spool");
    constexpr int kSenders = 8, kEach = 25;
    std::atomic<int> stored{0}, missing{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kSenders; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Gives each sender its own range: sender 2 at i = 3 submits 2 * 25 + 3 = 53, and
                // the 200 numbers never overlap.
                const int n = t * kEach + i;
                if (SubmitAndWait(ingest, n) != 200) continue;
                ++stored;
                // Acknowledged means committed: visible to any reader now.
                bool found = false;
                for (const server::StoredUpload& u : storage->Uploads(false)) found = found || u.body == Upload(n);
                if (!found) ++missing;
            }
        });
    }
    for (std::thread& t : senders) t.join();
    EXPECT_EQ(stored, kSenders * kEach);
    EXPECT_EQ(missing, 0);
    // The exact size also catches an upload stored twice, which the search by body above would not
    // notice.
    EXPECT_EQ(storage->Uploads(false).size(), static_cast<size_t>(kSenders * kEach));
}

// PostgreSQL: the server's connection is cut, the database stays away for a while, then takes writes again.
class IngestOutageTest : public testing::Test {
protected:
    test::TestDatabase db{Backend::Postgres};

    // Connects through db.admin() and not db.target(), since the database under test may be
    // refusing connections at that moment. A failed ASSERT here ends only this helper, and the
    // calling test carries on with the failure recorded.
    void Admin(const std::string& sql) {
        std::string error;
        std::unique_ptr<server::SqlConnection> admin = server::OpenDatabase(db.admin(), error);
        ASSERT_TRUE(admin) << error;
        server::SqlResult r = admin->script(sql);
        ASSERT_TRUE(r) << r.error;
    }
    // The order matters: ALLOW_CONNECTIONS false leaves open sessions alone, so they are
    // terminated afterwards. The other way round, the server could reconnect between the two
    // statements.
    void CutAndBar() {
        Admin("ALTER DATABASE " + db.name() + " ALLOW_CONNECTIONS false");
        Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + db.name() + "'");
    }
    void Allow() { Admin("ALTER DATABASE " + db.name() + " ALLOW_CONNECTIONS true"); }
};

TEST_F(IngestOutageTest, UploadsWaitInTheSpoolAndArriveInOrder) {
    std::unique_ptr<server::Storage> storage = Open(db);
    ASSERT_TRUE(storage);
    const std::string spool = db.dir() + "spool";
    Lines lines;
    server::Ingest ingest(*storage, spool, lines.log());
    ASSERT_EQ(SubmitAndWait(ingest, 1), 200);
    CutAndBar();
    EXPECT_EQ(SubmitAndWait(ingest, 2), 200);  // spooled
    EXPECT_EQ(SubmitAndWait(ingest, 3), 200);
    EXPECT_FALSE(server::Spool(spool).Empty());
    ingest.Note(server::UploadRefusal{100, "p", 413, 9});  // a count kept through the outage too
    EXPECT_EQ(SubmitAndWait(ingest, 5), 200);
    Allow();
    EXPECT_EQ(SubmitAndWait(ingest, 4), 200);
    EXPECT_TRUE(server::Spool(spool).Empty());
    const auto uploads = storage->Uploads(false);
    ASSERT_EQ(uploads.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(uploads[i].body, Upload(i + 1));
    EXPECT_EQ(uploads[3].body, Upload(5));
    EXPECT_EQ(uploads[4].body, Upload(4));
    EXPECT_EQ(storage->RefusalCount(413), 1);
    // The outage once, whatever the retries between; then the replay and the end, with their counts.
    lines.Expect({"^storage: cannot commit \\(.+\\); uploads go to the spool .*spool until it can$",
                  "^spool .*spool replayed: 3 uploads, 0 odds requests and 1 refused upload stored$",
                  "^storage: committing again after \\d+ ms; meanwhile spooled 3 uploads, answered 503 to 0 uploads$"});
}

TEST_F(IngestOutageTest, NoDatabaseAndNoSpoolIs503) {
    std::unique_ptr<server::Storage> storage = Open(db);
    ASSERT_TRUE(storage);
    // The directory does not exist, so the spool file cannot be created and the outage leaves
    // nowhere to keep the upload.
    server::Ingest ingest(*storage, db.dir() + "no-such-dir/spool");
    CutAndBar();
    EXPECT_EQ(SubmitAndWait(ingest, 1), 503);
    Allow();
}

// A full disk: the SQLite file may grow no more, and the spool's folder is not there either.
TEST(IngestFullDisk, EachFailureIsLoggedWhereItStartsAndEnds) {
    test::TestDatabase db(Backend::Sqlite);
    std::unique_ptr<server::Storage> storage = Open(db);
    ASSERT_TRUE(storage);
    ASSERT_TRUE(storage->Exec("PRAGMA max_page_count = 1"));  // no page beyond those it has
    const std::string folder = db.dir() + "spool-folder";
    Lines lines;
    server::Ingest ingest(*storage, folder + "/spool", lines.log());
    // Large enough to need new pages.
    auto submit = [&](int n) {
        std::promise<int> status;
        ingest.Submit({100, "p", Upload(n) + std::string(20000, 'x')}, [&](int s) { status.set_value(s); });
        return status.get_future().get();
    };
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(submit(n), 503);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_EQ(submit(4), 200);
    ASSERT_TRUE(storage->Exec("PRAGMA max_page_count = 1073741823"));
    EXPECT_EQ(submit(5), 200);
    EXPECT_EQ(storage->Uploads(false).size(), 2u);
    lines.Expect({"^storage: cannot commit \\(.*full.*\\); uploads go to the spool .*/spool until it can$",
                  "^spool .*/spool: cannot append \\(No such file or directory\\); uploads are answered 503$",
                  "^spool .*/spool: taking uploads again; meanwhile answered 503 to 3 uploads and lost 0 records",
                  "^spool .*/spool replayed: 1 upload, 0 odds requests and 0 refused uploads stored$",
                  "^storage: committing again after \\d+ ms; meanwhile spooled 1 upload, answered 503 to 3 uploads$"});
}

// A record torn by a crash is cut off at start: what is spooled after it is read, and replayed.
TEST(IngestStart, DropsATornSpoolTailAndSaysSo) {
    test::TestDatabase db(Backend::Sqlite);
    std::unique_ptr<server::Storage> storage = Open(db);
    ASSERT_TRUE(storage);
    const std::string path = db.dir() + "spool";
    server::WriteBatch before;
    before.uploads = {{1, "a", Upload(1)}};
    ASSERT_TRUE(server::Spool(path).Append(before));
    test::writeFile(path, test::readFile(path) + "MSP1U\x05");
    Lines lines;
    {
        server::Ingest ingest(*storage, path, lines.log());
        EXPECT_EQ(SubmitAndWait(ingest, 2), 200);
    }
    const auto uploads = storage->Uploads(false);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].body, Upload(1));
    EXPECT_EQ(uploads[1].body, Upload(2));
    lines.Expect({"^spool .*spool: a record torn at its end \\(6 bytes, never acknowledged\\) dropped$",
                  "^spool .*spool replayed: 1 upload, 0 odds requests and 0 refused uploads stored$"});
}

TEST(Spool, KeepsEveryKindOfRecordAndLeavesOutATornTail) {
    test::TempDir dir;
    server::Spool spool(dir.file("spool"));
    server::WriteBatch batch;
    batch.uploads = {{1, "a", "text=1"}, {2, "b", std::string("text=\0\xff", 7)}};
    batch.oddsRequests = {{3, "c", "8", std::nullopt, "0123456789abcdef0123456789abcdef", 4, 200},
                          {5, "d", std::nullopt, std::string("\0", 1), std::nullopt, std::nullopt, 404}};
    batch.refusals = {{6, "e", 413, 5000000}};
    ASSERT_TRUE(spool.Append(batch));
    test::writeFile(dir.file("spool"), test::readFile(dir.file("spool")) + "MSP1U\x05");
    const server::WriteBatch read = spool.Read();
    ASSERT_EQ(read.uploads.size(), 2u);
    EXPECT_EQ(read.uploads[1].body, std::string("text=\0\xff", 7));
    EXPECT_EQ(read.uploads[1].time, 2);
    ASSERT_EQ(read.oddsRequests.size(), 2u);
    EXPECT_EQ(read.oddsRequests[0].gameid, "8");
    EXPECT_FALSE(read.oddsRequests[0].versionAsked);
    EXPECT_EQ(read.oddsRequests[0].macimei, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(read.oddsRequests[0].versionServed, 4);
    EXPECT_EQ(read.oddsRequests[1].versionAsked, std::string("\0", 1));
    EXPECT_FALSE(read.oddsRequests[1].versionServed);
    EXPECT_EQ(read.oddsRequests[1].status, 404);
    ASSERT_EQ(read.refusals.size(), 1u);
    EXPECT_EQ(read.refusals[0].length, 5000000);

    // Cut off, the torn tail no longer hides what is appended after it.
    EXPECT_EQ(spool.DropTornTail(), 6u);
    EXPECT_EQ(spool.DropTornTail(), 0u);
    ASSERT_TRUE(spool.Append({{{7, "f", "text=after"}}, {}, {}}));
    ASSERT_EQ(spool.Read().uploads.size(), 3u);
    EXPECT_EQ(spool.Read().uploads[2].body, "text=after");

    // An append the disk cannot hold whole leaves the file as it was, not a torn record.
    const std::string whole = test::readFile(dir.file("spool"));
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    void (*handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{whole.size() + 10, was.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool appended = spool.Append({{{8, "g", "text=" + std::string(100, 'y')}}, {}, {}}, &error);
    ::setrlimit(RLIMIT_FSIZE, &was);
    ::signal(SIGXFSZ, handler);
    EXPECT_FALSE(appended);
    EXPECT_NE(error, "");
    EXPECT_EQ(test::readFile(dir.file("spool")), whole);

    ASSERT_TRUE(spool.Clear());
    EXPECT_TRUE(spool.Empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, IngestTest, testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

}  // namespace

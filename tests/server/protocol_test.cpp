// The game's three services over HTTP against a real server on loopback, on both backends: the answers of
// the protocol table, the package's tables through the game's own reader, uploads stored as sent, the limits.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "Rules/OddsCodec.h"
#include "Rules/OddsTables.h"
#include "server/GameService.h"
#include "support/TestServer.h"

namespace {

using test::Backend;

// Tests start a server over the fixture's fresh database, send it requests, then read the same
// storage directly to compare what the client was told with what was recorded. Uploads are in the
// database before their answer goes out, so they are checked at once; the odds request log and the
// refusal counts are written later and are polled through Eventually. The last test also opens raw
// sockets, for requests left unfinished and connections left idle, which the HTTP client is not
// used for here.
const std::string kId = "0123456789abcdef0123456789abcdef";
const std::string kOdds = std::string(server::kOddsPath) + "?version=3.0&gameid=8&macimei=";

// Builds an upload that parses: the fixed head, the device, 31 counters, then the records. With no
// records the body ends in a bar and still counts as whole.
std::string Upload(const std::string& device, const std::string& records) {
    std::string text = "text=|Android8|English|2|" + device;
    // A single counter differs from zero, at index 3, so a parser that slips by one field is
    // caught when the counters are read back.
    for (int i = 0; i < 31; ++i) text += "|" + std::to_string(i == 3 ? 100 : 0);
    return text + "|" + records;
}

// Polls until the condition holds (records written with a later commit), at most 3 s.
template <typename F>
bool Eventually(F condition) {
    // The sleeps add up to 300 × 10 ms = 3 s; the time the condition itself takes comes on top.
    for (int i = 0; i < 300; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, so a change made during that sleep still counts.
    return condition();
}

class ProtocolTest : public testing::TestWithParam<Backend> {
protected:
    // A member of the fixture, so it is made before the test body and outlives the server the body
    // declares on it.
    test::TestDatabase db{GetParam()};
};

TEST_P(ProtocolTest, AnswersAsTheTableSays) {
    test::TestServer s(db);
    ASSERT_TRUE(s.started());
    std::string longQuery = kOdds + kId + "&pad=";
    // Pads the query to exactly the limit, counting only the bytes after the question mark. The
    // query before padding has 29 + 32 + 5 = 66 bytes, so a limit of 2048 would take 1982 more;
    // the next case adds a single byte and must get 414.
    const std::string atLimit = longQuery + std::string(server::kMaxOddsQueryBytes - (longQuery.size() - longQuery.find('?') - 1), 'x');
    // The order of the cases matters: the checks after the loop find logged odds requests by their
    // position in it.
    const struct {
        const char* name;
        const char* method;
        std::string target, body;
        int status;
        bool noStore;
    } cases[] = {
        {"odds", "GET", kOdds + kId, "", 200, true},
        {"odds head", "HEAD", kOdds + kId, "", 200, true},
        {"other game", "GET", std::string(server::kOddsPath) + "?version=3.0&gameid=9&macimei=" + kId, "", 404, false},
        {"other version", "GET", std::string(server::kOddsPath) + "?version=2.0&gameid=8&macimei=" + kId, "", 404, false},
        {"no query", "GET", server::kOddsPath, "", 404, false},
        {"no player id", "GET", std::string(server::kOddsPath) + "?version=3.0&gameid=8", "", 200, true},
        {"upper-case id", "GET", kOdds + "0123456789ABCDEF0123456789ABCDEF", "", 200, true},
        {"short id", "GET", kOdds + "0123", "", 200, true},
        {"query at 2 KiB", "GET", atLimit, "", 200, true},
        {"query over 2 KiB", "GET", atLimit + "x", "", 414, false},
        {"odds post", "POST", kOdds + kId, "x", 405, false},
        {"time", "GET", server::kTimePath, "", 200, true},
        {"time with a query", "GET", std::string(server::kTimePath) + "?a=1&b", "", 200, true},
        {"time head", "HEAD", server::kTimePath, "", 200, true},
        {"time delete", "DELETE", server::kTimePath, "", 405, false},
        {"statistics get", "GET", server::kStatsPath, "", 405, false},
        {"statistics without text=", "POST", server::kStatsPath, "data=|x", 400, false},
        {"statistics", "POST", server::kStatsPath, Upload("d", ""), 200, false},
        {"statistics torn", "POST", server::kStatsPath, "text=|Android8|Eng", 200, false},
        {"elsewhere", "GET", "/index.html", "", 404, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Result r = s.send(c.method, c.target, c.body);
        // A result without a response means the exchange itself failed, so the error is printed
        // and the test stops before reading a status.
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(r->status, c.status);
        // Comparing two booleans checks both ways: the header must be there where expected and
        // must not say no-store elsewhere.
        EXPECT_EQ(r->get_header_value("Cache-Control") == "no-store", c.noStore);
        if (c.status == 405) {
            EXPECT_FALSE(r->get_header_value("Allow").empty());
        }
    }
    // Served requests record the version; only a well-formed player id counts as a player.
    ASSERT_TRUE(Eventually([&] { return s.storage().OddsRequests().size() == 9; }));
    // Rows come in the order sent. Of the eleven cases on the odds path, nine are logged, HEAD and
    // the 404s among them; the 414 and the 405 are not. So index 2 is the other game, and 5, 6 and
    // 7 are the missing, upper-case and short ids.
    const auto requests = s.storage().OddsRequests();
    EXPECT_EQ(*requests[0].macimei, kId);
    EXPECT_EQ(*requests[0].versionServed, 1);
    EXPECT_EQ(requests[2].status, 404);
    EXPECT_FALSE(requests[2].versionServed);
    EXPECT_FALSE(requests[5].macimei);
    EXPECT_FALSE(requests[6].macimei);
    EXPECT_FALSE(requests[7].macimei);
    // 400: counted, not stored; the torn body: stored, flagged.
    EXPECT_TRUE(Eventually([&] { return s.storage().RefusalCount(400) == 1; }));
    // The argument chooses between every upload and only those whose parse failed. Two bodies were
    // accepted, the whole one and the torn one; the body without text= left no row.
    ASSERT_EQ(s.storage().Uploads(false).size(), 2u);
    ASSERT_EQ(s.storage().Uploads(true).size(), 1u);
    EXPECT_EQ(s.storage().Uploads(true)[0].body, "text=|Android8|Eng");
}

TEST_P(ProtocolTest, VersionOneGivesTheGameThePackagesTables) {
    test::TestServer s(db);
    ASSERT_TRUE(s.started());
    httplib::Result r = s.send("GET", kOdds + kId);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain");
    EXPECT_EQ(r->get_header_value("ETag"), "\"1\"");
    std::ifstream in(std::string(MIREFIN_PACKAGE_DIR) + "/GLData.data", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A wrong path would give an empty string here, and the comparison below would then prove
    // nothing about the package.
    ASSERT_FALSE(file.empty());
    rules::OddsTables fromFile = rules::OddsTables::BuiltIn();
    rules::ReadOddsBytes(fromFile, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    // From empty tables, so every field must come from the answer.
    rules::OddsTables fromAnswer;
    rules::ImportAnswer(fromAnswer, r->body);
    // Both sides are written back to the file's byte form and compared there, which covers the
    // whole format without naming its fields.
    EXPECT_EQ(rules::WriteOddsBytes(fromAnswer), rules::WriteOddsBytes(fromFile));
    EXPECT_EQ(s.storage().LatestOdds()->author, "package");
}

TEST_P(ProtocolTest, APublishIsServedAtTheNextRequest) {
    test::TestServer s(db);
    ASSERT_TRUE(s.started());
    const std::string v1 = s.storage().LatestOdds()->answer;
    // Replaces just the first number, so the answer keeps its field count and stays valid:
    // "100|1|1" would become "7|1|1".
    const std::string v2 = "7" + v1.substr(v1.find('|'));
    ASSERT_EQ(s.storage().Publish(1, "ann", "more", v2, 5).status, server::PublishResult::Status::Published);
    EXPECT_TRUE(Eventually([&] {
        // The publish went through the storage, not over HTTP, so the server has to pick it up
        // itself. Tag and body must match in the same answer; a new tag on the old body does not
        // pass.
        httplib::Result r = s.send("GET", kOdds + kId);
        return r && r->get_header_value("ETag") == "\"2\"" && r->body == v2;
    }));
}

TEST_P(ProtocolTest, UploadsAreStoredAsSentAndParsed) {
    test::TestServer s(db);
    ASSERT_TRUE(s.started());
    // The bar inside the device means that splitting at bars gives one field more than usual, and
    // the plus sign and %20 would change if the body were decoded as a form.
    const std::string device = "a|b@c+d%20e&f=<script>alert(1)</script>";
    const std::string body = Upload(device, "@1,50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#");
    httplib::Result r = s.send("POST", server::kStatsPath, body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // Answered after the commit: the row is there at once.
    const auto uploads = s.storage().Uploads(false);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].body, body);
    EXPECT_EQ(uploads[0].parseState, "ok");
    EXPECT_EQ(*uploads[0].device, device);
    EXPECT_EQ(uploads[0].peer, "127.0.0.1");
    const auto records = s.storage().RoundRecords(uploads[0].id);
    ASSERT_EQ(records.size(), 1u);
    // Seven numbers separated by commas, then two groups of five, each number in a group closed by
    // #.
    EXPECT_EQ(records[0], (server::RoundRecord{1, 50, 20, 2, 1, 20, 10, {2, 0, 0, 0, 0}, {0, 1, 0, 0, 0}}));
    // The 100 is still at index 3, so the extra bar in the device did not shift the counters.
    EXPECT_EQ((*s.storage().CounterSnapshot(uploads[0].id))[3], 100);
    // The same bytes again within ten minutes: stored, flagged.
    ASSERT_EQ(s.send("POST", server::kStatsPath, body)->status, 200);
    EXPECT_TRUE(s.storage().Uploads(false).back().duplicate);
}

TEST_P(ProtocolTest, TimeIsDigitsOnlyWithTheOffset) {
    // One year, 31,536,000 s: far beyond the 5 s tolerance below, so a server that ignored the
    // offset could not pass.
    constexpr int64_t kOffset = 86400 * 365;
    test::TestServer s(db, [](server::ServerOptions& o) { o.clockOffset = kOffset; });
    ASSERT_TRUE(s.started());
    httplib::Result r = s.send("GET", server::kTimePath);
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->body.empty());
    // Rejects a sign, a space and a trailing line break as well as letters.
    EXPECT_EQ(r->body.find_first_not_of("0123456789"), std::string::npos) << r->body;
    const int64_t expected = server::SystemClock(kOffset)();
    EXPECT_NEAR(static_cast<double>(std::stoll(r->body)), static_cast<double>(expected), 5);
}

TEST_P(ProtocolTest, LimitsRefuseWhatIsTooBigSlowOrMany) {
    {
        test::TestServer s(db, [](server::ServerOptions& o) {
            o.limits.bodyBytes = 1024;
            o.limits.requestTime = std::chrono::milliseconds(300);
        });
        ASSERT_TRUE(s.started());
        // The device alone is 2000 bytes, already past the 1024 allowed for the body.
        httplib::Result big = s.send("POST", server::kStatsPath, Upload(std::string(2000, 'x'), ""));
        ASSERT_TRUE(big);
        EXPECT_EQ(big->status, 413);
        EXPECT_TRUE(Eventually([&] { return s.storage().RefusalCount(413) == 1; }));
        EXPECT_TRUE(s.storage().Uploads(false).empty());

        httplib::Result headers = s.send("GET", server::kTimePath, "", {{"X-Big", std::string(9000, 'a')}});
        ASSERT_TRUE(headers);
        EXPECT_EQ(headers->status, 431);

        // A request not whole in time: closed without an answer.
        const int slow = test::Connect(s.port());
        ASSERT_GE(slow, 0);
        // The blank line that ends the headers is missing, so the request stays incomplete however
        // long the server waits.
        const std::string part = "GET /PayServer/TimeServlet HTTP/1.1\r\nHost: x\r\n";
        ASSERT_EQ(::send(slow, part.data(), part.size(), 0), static_cast<ssize_t>(part.size()));
        bool closed = false;
        // The 3 s wait is ten times the server's 300 ms. The flag tells a closed connection from a
        // wait that ran out, since both would give an empty string.
        EXPECT_EQ(test::ReadUntilClosed(slow, std::chrono::seconds(3), closed), "");
        EXPECT_TRUE(closed);
        ::close(slow);
    }

    // Two open connections from this address; the third is closed unanswered, and the first still works.
    // The server takes connections in the order they came and counts them as it takes them; the first two
    // stay open and idle (well within their time) until the third's fate is known, so no timing decides it.
    test::TestServer s(db, [](server::ServerOptions& o) { o.limits.connectionsPerAddress = 2; });
    ASSERT_TRUE(s.started());
    const int a = test::Connect(s.port()), b = test::Connect(s.port()), c = test::Connect(s.port());
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    // Connection: close makes the server hang up after answering, which ends the read below. The
    // sends pass MSG_NOSIGNAL because the server may already have closed the third socket, and
    // SIGPIPE would end the whole test program.
    const std::string whole = "GET /PayServer/TimeServlet HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    bool closed = false;
    ::send(c, whole.data(), whole.size(), MSG_NOSIGNAL);
    EXPECT_EQ(test::ReadUntilClosed(c, std::chrono::seconds(3), closed), "");
    EXPECT_TRUE(closed);
    ::send(a, whole.data(), whole.size(), MSG_NOSIGNAL);
    // A search from the end limited to position 0 is a starts-with test; the headers and the time
    // after it may vary.
    EXPECT_EQ(test::ReadUntilClosed(a, std::chrono::seconds(3), closed).rfind("HTTP/1.1 200", 0), 0u);
    // Closed only now: had the second socket gone earlier, its place would have been free and the
    // third might have been let in.
    for (int fd : {a, b, c}) ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Backends, ProtocolTest, testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

}  // namespace

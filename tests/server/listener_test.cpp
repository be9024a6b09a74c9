// The listeners as a client meets them, plain and under TLS: the same limits either way, 100-continue, the
// handshake inside the request's time, what TLS refuses, and the server's rule that the operator page leaves
// loopback only under TLS with files that load.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <thread>

#include "server/GameService.h"
#include "server/HttpListener.h"
#include "server/TlsContext.h"
#include "support/Backends.h"
#include "support/TestServer.h"
#include "support/Tls.h"

namespace {

using namespace std::chrono_literals;

// A certificate and its key as files, made once for the process.
struct TlsFiles {
    // The members are initialised in the order they are declared, so dir has to stay above cert
    // and key, whose paths are built from it. The constructor body then writes both files.
    std::string dir = test::makeTempDir();
    test::Pem pem = test::SelfSigned();
    std::string cert = dir + "cert.pem", key = dir + "key.pem";
    TlsFiles() {
        test::writeFile(cert, pem.cert);
        test::writeFile(key, pem.key);
    }
};
// The static local is built on the first call and kept until the process ends. The listener's
// certificate and the one its clients trust both come from here, so they match without being
// passed around.
const TlsFiles& Files() {
    static const TlsFiles files;
    return files;
}

// A listener on loopback answering with what it was asked, on a thread of its own.
class Listening {
public:
    // UseTls comes before Listen, so no connection is accepted without its context, and Listen
    // comes before the thread, so the port is known and bound once the constructor returns. Port 0
    // lets the system pick a free one, which port() then reports.
    explicit Listening(bool tls, server::ListenLimits limits) : m_tls(tls) {
        m_listener = std::make_unique<server::HttpListener>(m_io, limits, [](server::HttpRequest r, server::Reply reply) {
            // Echoes what the handler was given, so a test can check it from the client's side: a
            // GET without a body under TLS comes back as "GET secure=1 body=".
            reply(server::PlainResponse(200, r.method + " secure=" + (r.secure ? "1" : "0") + " body=" + r.body));
        });
        std::string error;
        if (tls) {
            auto context = server::MakeTlsContext(Files().cert, Files().key, error);
            EXPECT_TRUE(context) << error;
            m_listener->UseTls(context);
        }
        EXPECT_TRUE(m_listener->Listen("127.0.0.1", 0, error)) << error;
        m_thread = std::thread([this] { m_io.run(); });
    }
    // The thread is joined before the listener is destroyed, so no handler can still be running on
    // it. The listener goes while m_io is alive, as it was built on that context. A thread left
    // joinable would end the process in its destructor.
    ~Listening() {
        m_listener->Close();
        m_io.stop();
        m_thread.join();
        m_listener.reset();
    }

    uint16_t port() const { return m_listener->port(); }
    test::Conn::Options client() const { return test::Conn::Trusting(m_tls ? Files().pem.cert : ""); }

private:
    bool m_tls;
    boost::asio::io_context m_io;
    std::unique_ptr<server::HttpListener> m_listener;
    std::thread m_thread;
};

server::ListenLimits Small() {
    server::ListenLimits limits;
    limits.bodyBytes = 1024;
    limits.requestTime = 1000ms;
    limits.connectionsPerAddress = 2;
    return limits;
}

// One answer: its head up to the blank line, then as many bytes of body as it announces.
struct Answer {
    std::string head, body;
};
// The offset 16 is the length of "Content-Length: ", and stoul stops at the carriage return after
// the digits. An answer without that header, such as 100 Continue, gets an empty body, and nothing
// past its blank line is consumed.
Answer ReadAnswer(test::Conn& c) {
    Answer a{c.ReadUntil("\r\n\r\n"), ""};
    const size_t at = a.head.find("Content-Length: ");
    if (at != std::string::npos) a.body = c.Read(std::stoul(a.head.substr(at + 16)));
    return a;
}

enum class Mode { Plain, Tls };

class ListenerTest : public testing::TestWithParam<Mode> {
protected:
    bool tls = GetParam() == Mode::Tls;
};

// Each case has a connection of its own, closed before the next case opens, so a refusal that ends
// one connection cannot affect another case. The steps within a case share the connection and run
// in order.
TEST_P(ListenerTest, ExchangesGoTheSameWayOverEither) {
    Listening l(tls, Small());
    const std::string secure = tls ? "secure=1" : "secure=0";
    // 9000 bytes in one header value pass 8 KiB (8192) on their own, whatever the other headers
    // add.
    const std::string big = std::string(9000, 'x');
    struct Step {
        std::string send, head, body;  // head: how the answer's head starts; body: what its body holds
    };
    // The sizes are set against the 1024 bytes of Small(): 1025 is the smallest length refused,
    // and 5000 is refused from the announcement alone, as no body follows it. "100-Continue" with
    // a capital checks that the expectation is matched without regard to case.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a request, then another on the same connection",
         {{"GET /a HTTP/1.1\r\nHost: h\r\n\r\n", "HTTP/1.1 200", "GET " + secure},
          {"POST /b HTTP/1.1\r\nHost: h\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi", "HTTP/1.1 200",
           "body=hi"}}},
        {"headers over 8 KiB", {{"GET /a HTTP/1.1\r\nHost: h\r\nX-Fill: " + big + "\r\n\r\n", "HTTP/1.1 431", ""}}},
        {"100-continue, then the body",
         {{"POST /a HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n",
           "HTTP/1.1 100 Continue\r\n\r\n", ""},
          {"hello", "HTTP/1.1 200", "body=hello"}}},
        {"100-continue with a chunked body",
         {{"POST /a HTTP/1.1\r\nHost: h\r\nExpect: 100-Continue\r\nTransfer-Encoding: chunked\r\n\r\n",
           "HTTP/1.1 100 Continue\r\n\r\n", ""},
          {"3\r\nabc\r\n0\r\n\r\n", "HTTP/1.1 200", "body=abc"}}},
        {"100-continue for a body over the limit: 413 before it is sent",
         {{"POST /a HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 1025\r\n\r\n", "HTTP/1.1 413", ""}}},
        {"a body over the limit, announced", {{"POST /a HTTP/1.1\r\nHost: h\r\nContent-Length: 5000\r\n\r\n", "HTTP/1.1 413", ""}}},
        {"no expectation: no interim answer",
         {{"POST /a HTTP/1.1\r\nHost: h\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.1 200", "body=ok"}}},
        {"HTTP/1.0 knows no 100",
         {{"POST /a HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\nok", "HTTP/1.0 200", "body=ok"}}},
        {"an empty body needs no leave",
         {{"POST /a HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 200", "body="}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::Conn conn(l.port(), l.client());
        ASSERT_TRUE(conn.ok()) << conn.error();
        for (const Step& step : c.steps) {
            ASSERT_TRUE(conn.Send(step.send));
            // Each answer is read to its end before the next step sends, or its leftover bytes
            // would be taken for the start of the next answer.
            const Answer a = ReadAnswer(conn);
            // rfind from position 0 can match only at the very start, so this asks whether the
            // head begins with the expected text. The checks below use the same form.
            EXPECT_EQ(a.head.rfind(step.head, 0), 0u) << a.head;
            EXPECT_NE(a.body.find(step.body), std::string::npos) << a.body;
        }
    }
}

TEST_P(ListenerTest, AnAddressHoldsNoMoreConnectionsThanItsShare) {
    Listening l(tls, Small());
    // Held by pointer so that it can be closed in the middle of the test. While first and second
    // are both open they use up the share of two.
    auto first = std::make_unique<test::Conn>(l.port(), l.client());
    test::Conn second(l.port(), l.client());
    ASSERT_TRUE(first->ok() && second.ok());
    // Refused as it is accepted, well before a handshake would have timed out.
    test::Conn third(l.port(), {}, 300ms);
    EXPECT_EQ(third.ReadUntil(), "");
    EXPECT_TRUE(third.closed());
    first.reset();
    // The listener learns of the close on its own thread. Without the pause, the next connection
    // could arrive before the place is given back and be refused.
    std::this_thread::sleep_for(100ms);
    test::Conn again(l.port(), l.client());
    ASSERT_TRUE(again.ok()) << again.error();
    ASSERT_TRUE(again.Send("GET /a HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_EQ(ReadAnswer(again).head.rfind("HTTP/1.1 200", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Both, ListenerTest, testing::Values(Mode::Plain, Mode::Tls),
                         [](const testing::TestParamInfo<Mode>& info) { return info.param == Mode::Tls ? "Tls" : "Plain"; });

TEST(TlsListener, TheHandshakeSpendsTheRequestsTime) {
    Listening l(true, Small());
    const std::string get = "GET /a HTTP/1.1\r\nHost: h\r\n\r\n";
    {
        test::Conn quick(l.port(), l.client());
        ASSERT_TRUE(quick.ok()) << quick.error();
        // 0.6 s of the one second allowed, so the request is still in time. It shows that a pause
        // of this length after a prompt handshake is not in itself what closes the slow connection
        // below.
        std::this_thread::sleep_for(600ms);
        ASSERT_TRUE(quick.Send(get));
        EXPECT_EQ(ReadAnswer(quick).head.rfind("HTTP/1.1 200", 0), 0u);
    }
    // Handshake at 0.6 s, request at 1.2 s: past the second the connection had, though 0.6 s after the handshake.
    test::Conn slow(l.port(), {Files().pem.cert, 0, "", 600ms});
    ASSERT_TRUE(slow.ok()) << slow.error();
    std::this_thread::sleep_for(600ms);
    // The result is not checked, since the server may already have closed the connection and the
    // send may fail. What counts is that no answer comes.
    slow.Send(get);
    EXPECT_EQ(slow.ReadUntil(), "");
    EXPECT_TRUE(slow.closed());
}

TEST(TlsListener, PlainHttpGetsNoAnswer) {
    Listening l(true, Small());
    test::Conn plain(l.port(), {});
    ASSERT_TRUE(plain.Send("GET /a HTTP/1.1\r\nHost: h\r\n\r\n"));
    const std::string got = plain.ReadUntil();
    EXPECT_TRUE(plain.closed());
    // Not compared with an empty string, because a TLS peer may send an alert before it closes.
    // Only an HTTP answer would be wrong.
    EXPECT_EQ(got.find("HTTP/"), std::string::npos) << got;
}

TEST(TlsListener, TheServersCipherOrderWins) {
    Listening l(true, Small());
    // The client prefers AES128, so getting AES256 shows that the server's order decided. The
    // version is TLS 1.2 because these suites belong to it; TLS 1.3 negotiates a separate set.
    test::Conn c(l.port(), {Files().pem.cert, TLS1_2_VERSION, "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384"});
    ASSERT_TRUE(c.ok()) << c.error();
    EXPECT_EQ(c.cipher(), "ECDHE-ECDSA-AES256-GCM-SHA384");
}

// Three starts on every IPv4 address: without TLS, with TLS but no origin, and with both. Only the
// last may succeed, and each refusal must name what is missing. The blocks end each refused server
// before the next one opens the same database.
TEST(TlsServer, TheOperatorPageLeavesLoopbackOnlyUnderTls) {
    test::TestDatabase db(test::Backend::Sqlite);
    {
        server::ServerOptions o;
        o.database = db.target();
        o.operatorListen = "0.0.0.0:0";
        server::Server plain(o);
        std::string error;
        EXPECT_FALSE(plain.Start(error));
        EXPECT_NE(error.find("loopback"), std::string::npos) << error;
    }
    {
        // On every address, no address of its own tells browsers where the page is.
        server::ServerOptions o;
        o.database = db.target();
        o.operatorListen = "0.0.0.0:0";
        o.tlsCert = Files().cert;
        o.tlsKey = Files().key;
        server::Server unnamed(o);
        std::string error;
        EXPECT_FALSE(unnamed.Start(error));
        EXPECT_NE(error.find("--operator-origin"), std::string::npos) << error;
    }
    test::TestServer s(db, [](server::ServerOptions& o) {
        o.operatorListen = "0.0.0.0:0";
        o.tlsCert = Files().cert;
        o.tlsKey = Files().key;
        o.operatorOrigins = {"https://ops.example:8443"};
    });
    ASSERT_TRUE(s.started());
    EXPECT_TRUE(s.server().operatorSecure());
    test::Conn page(s.server().operatorPort(), test::Conn::Trusting(Files().pem.cert));
    ASSERT_TRUE(page.ok()) << page.error();
    ASSERT_TRUE(page.Send("GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n"));
    // Any status will do: the point is that an HTTP answer comes back through TLS.
    EXPECT_EQ(ReadAnswer(page).head.rfind("HTTP/1.1 ", 0), 0u);
    // The game's listener stays plain HTTP.
    EXPECT_EQ(s.client()->Get(server::kTimePath)->status, 200);
}

TEST(TlsServer, TlsFilesThatDoNotLoadAreRefusedAtStart) {
    test::TestDatabase db(test::Backend::Sqlite);
    const std::string dir = test::makeTempDir();
    const std::string garbage = dir + "garbage.pem", otherKey = dir + "other.pem", missing = dir + "missing.pem";
    test::writeFile(garbage, "-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n");
    // A sound key from another pair. It loads by itself, so the refusal has to come from comparing
    // it with the certificate.
    test::writeFile(otherKey, test::SelfSigned().key);
    const test::Pem locked = test::SelfSigned("sesame");
    const std::string lockedCert = dir + "locked-cert.pem", lockedKey = dir + "locked-key.pem";
    test::writeFile(lockedCert, locked.cert);
    test::writeFile(lockedKey, locked.key);
    const std::string& cert = Files().cert;
    const std::string& key = Files().key;
    // Each case spoils one thing and leaves the rest good, so the text in says shows that the
    // right file or option was blamed. A key in the certificate's place is readable PEM that holds
    // no certificate.
    const struct {
        const char* name;
        std::string cert, key, says;
    } cases[] = {
        {"no certificate file", missing, key, "--tls-cert"},
        {"no key file", cert, missing, "--tls-key"},
        {"a certificate that is not one", garbage, key, "--tls-cert"},
        {"the key where the certificate goes", key, key, "--tls-cert"},
        {"a key that is not one", cert, garbage, "--tls-key"},
        {"the key of another certificate", cert, otherKey, "not the key"},
        {"a key under a passphrase (never asked for)", lockedCert, lockedKey, "--tls-key"},
        {"a certificate without its key", cert, "", "together"},
        {"a key without its certificate", "", key, "together"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server::ServerOptions o;
        o.database = db.target();
        // Both listeners are on loopback, where the page needs neither TLS nor an origin, so only
        // the TLS files can be the reason for a refusal.
        o.gameListen = o.operatorListen = "127.0.0.1:0";
        o.tlsCert = c.cert;
        o.tlsKey = c.key;
        server::Server s(o);
        std::string error;
        EXPECT_FALSE(s.Start(error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The error has to stay on one line, even where the cause lies in a file of several lines.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The game's uploads as curl sends a large one: the header first, the body once the server says to go on.
class ContinueTest : public testing::TestWithParam<test::Backend> {
protected:
    test::TestDatabase db{GetParam()};
};

TEST_P(ContinueTest, AnUploadThatWaitsForLeaveIsStored) {
    test::TestServer s(db);
    ASSERT_TRUE(s.started());
    const std::string body = "text=|Android8|English|2|dev+%&|1|2";
    test::Conn c(s.port(), {});
    ASSERT_TRUE(c.Send(std::string("POST ") + server::kStatsPath + " HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\n" +
                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"));
    // The whole interim answer is compared, so an added header or a final status sent before the
    // body would fail here.
    EXPECT_EQ(c.ReadUntil("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(c.Send(body));
    EXPECT_EQ(ReadAnswer(c).head.rfind("HTTP/1.1 200", 0), 0u);
    // No wait is needed: the 200 is sent once the upload is stored. The body must come back byte
    // for byte, with its "+", "%" and "&" not decoded.
    const std::vector<server::StoredUpload> stored = s.storage().Uploads(false);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].body, body);
}

INSTANTIATE_TEST_SUITE_P(Backends, ContinueTest, testing::Values(test::Backend::Sqlite, test::Backend::Postgres),
                         test::BackendName);

}  // namespace

/*
 * Accepts sockets one at a time, counts each against the limits in Shared, and gives an admitted
 * one to a Session on a strand of its own. A Session then goes round Read, OnHeader, ReadBody,
 * OnRead, the handler and Write, back to Read while the connection is kept alive, and ends through
 * Close or Drop. Its pending operations own it by shared pointer, so it dies with the last of them
 * and gives its place back. Sessions own Shared too, so it may outlive the listener. UseTls and
 * UseLog change Shared without a lock and belong before Listen.
 */
#include "server/HttpListener.h"

#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <type_traits>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

HttpResponse PlainResponse(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// The settings are written before connections exist and only read afterwards, so they need no
// lock. The mutex guards the counters and the streak, which connections on different strands may
// touch at once.
struct HttpListener::Shared {
    ListenLimits limits;
    HttpHandler handler;
    TooLarge tooLarge;
    std::shared_ptr<asio::ssl::context> tls;  // null: plain HTTP
    Log log;
    std::string name = "listener";
    std::mutex mutex;
    std::map<std::string, int> perAddress;  // open connections by remote address
    int open = 0;                           // from all addresses
    Streak full;                            // refusals past the limit of all addresses

    // Takes a place for a new connection. Each true must be matched by one Leave, which ~Session
    // makes; a refused socket never gets a Session and so never leaves.
    bool Enter(const std::string& peer) {
        std::lock_guard<std::mutex> lock(mutex);
        // The total is checked before the address. With a limit of 100, the 101st connection is
        // refused whoever sends it, and a limit of 0 skips the check.
        if (limits.connections > 0 && open >= limits.connections) {
            if (full.Fail() && log) {
                log(name + ": " + std::to_string(open) + " connections open, as many as it takes; refusing new ones");
            }
            return false;
        }
        auto it = perAddress.find(peer);
        if (it != perAddress.end() && it->second >= limits.connectionsPerAddress) return false;
        // Reached only when a connection is really let in, so a refusal for one address alone does
        // not end the streak.
        if (full.running()) {
            // The count is read before End closes the streak.
            const uint64_t refused = full.count();
            const int64_t ms = full.End();
            if (log) {
                log(name + ": taking connections again; " + std::to_string(refused) + " refused over " +
                    std::to_string(ms) + " ms");
            }
        }
        ++perAddress[peer];
        ++open;
        return true;
    }
    void Leave(const std::string& peer) {
        std::lock_guard<std::mutex> lock(mutex);
        --open;
        auto it = perAddress.find(peer);
        // An address goes from the map with its last connection, so the map holds only addresses
        // connected now and does not grow with those seen.
        if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    }
};

namespace {

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// One connection, over a plain stream or a TLS one: its requests one after another, each whole within the time.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    // The pack is empty for a plain stream and holds the TLS context for a TLS one, so one
    // constructor builds both. Enter must have returned true for this peer beforehand, since the
    // destructor calls Leave.
    template <class... Tls>
    Session(tcp::socket socket, std::shared_ptr<HttpListener::Shared> shared, std::string peer, Tls&... tls)
        : m_stream(std::move(socket), tls...), m_shared(std::move(shared)), m_peer(std::move(peer)) {}
    ~Session() { m_shared->Leave(m_peer); }

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // object. The dispatch puts the first step on the connection's strand, where the later ones
    // run as well.
    void Start() {
        asio::dispatch(m_stream.get_executor(), [self = this->shared_from_this()] {
            // The first request's time starts at the connection: a slow handshake spends it.
            self->Lowest().expires_after(self->m_shared->limits.requestTime);
            if constexpr (kTls) {
                self->m_stream.async_handshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
                    if (ec) return self->Drop();  // no TLS: plain HTTP, a scan, or the time ran out
                    self->Read();
                });
            } else {
                self->Read();
            }
        });
    }

private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(m_stream); }

    void Read() {
        // A parser serves one message, so each request gets a new one. m_buffer is kept, as it may
        // already hold the start of the next request.
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_shared->limits.headerBytes));
        m_parser->body_limit(m_shared->limits.bodyBytes);
        // Only later requests get a new deadline here. Setting it for the first would give back
        // the time the handshake has used.
        if (m_answered) Lowest().expires_after(m_shared->limits.requestTime);
        http::async_read_header(m_stream, m_buffer, *m_parser,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
    }

    // The header is in: a body announced over the limit has failed it already; one that waits for leave gets it.
    void OnHeader(beast::error_code ec) {
        // Errors are sorted out in OnRead, and a request without a body is already complete, so
        // both skip the body read.
        if (ec || m_parser->is_done()) return OnRead(ec);
        const auto& header = m_parser->get();
        // Expect exists from HTTP/1.1 on (version 11 here), so an older client is not sent an
        // interim answer. A client that does wait for it would otherwise hold its body back until
        // the time ran out.
        if (header.version() >= 11 && beast::iequals(header[http::field::expect], "100-continue")) {
            // Held by shared pointer and captured below, because the message must live until the
            // asynchronous write is done.
            auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(m_stream, *proceed,
                              [self = this->shared_from_this(), proceed](beast::error_code ec, size_t) {
                                  if (ec) return self->Drop();
                                  self->ReadBody();
                              });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        // The two limit errors are tested before the general one, since they still get an answer
        // while other errors just close the connection.
        if (ec == http::error::header_limit) return Fail(431, "request header fields too large");
        if (ec == http::error::body_limit) {
            // The refusal may come as the Content-Length field is read, before the header is done.
            uint64_t length = 0;
            const beast::string_view announced = m_parser->get()[http::field::content_length];
            // The length stays 0 when there is no Content-Length, as with a chunked body, or when
            // its value does not parse.
            std::from_chars(announced.data(), announced.data() + announced.size(), length);
            if (m_shared->tooLarge) m_shared->tooLarge(m_peer, length);
            return Fail(413, "payload too large");
        }
        if (ec) return Close();  // the peer went, the time ran out, or what came was no HTTP
        Lowest().expires_never();  // the service may wait for a commit
        m_answered = true;
        // Release moves the message out of the parser, so the parser is not used again until Read
        // replaces it.
        http::request<http::string_body> req = m_parser->release();
        // Kept for Write, because the request itself is handed to the handler.
        m_keepAlive = req.keep_alive();
        m_version = req.version();
        HttpRequest request{std::string(req.method_string()), std::string(req.target()), std::move(req.body()), m_peer,
                            kTls, {}};
        for (const auto& field : req) request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        // The reply owns the session, so the connection stays alive while the service holds the
        // reply, even with no operation pending.
        auto self = this->shared_from_this();
        m_shared->handler(std::move(request), [self](HttpResponse response) {
            // The reply may come from another thread, so the write is posted to the strand rather
            // than started where the service calls.
            asio::post(self->m_stream.get_executor(),
                       [self, response = std::move(response)]() mutable { self->Write(std::move(response)); });
        });
    }

    // Answers a request that was not read to its end. The rest of it may still be on the way and
    // would be taken for a new request, so the connection closes after the answer. The version is
    // set here since OnRead did not get as far as taking it from the request.
    void Fail(int status, const char* text) {
        m_keepAlive = false;
        m_version = 11;
        Write(PlainResponse(status, text));
    }

    void Write(HttpResponse r) {
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status), m_version);
        res->set(http::field::content_type, r.contentType);
        // Set replaces a field of the same name, so a Content-Type among these headers wins over
        // contentType.
        for (auto& [name, value] : r.headers) res->set(name, value);
        res->keep_alive(m_keepAlive);
        // The size is taken before the body is moved away. It is also announced for a HEAD answer,
        // which says the length a GET would have, say 120, and sends no body.
        const size_t size = r.body.size();
        if (!r.headOnly) res->body() = std::move(r.body);
        res->content_length(size);
        // Starts the clock again after the unlimited wait for the service, so a peer that does not
        // read its answer cannot hold the connection.
        Lowest().expires_after(m_shared->limits.requestTime);
        http::async_write(m_stream, *res, [self = this->shared_from_this(), res](beast::error_code ec, size_t) {
            if (ec) return self->Drop();
            if (!self->m_keepAlive) return self->Close();
            // The next request is read only after this answer is out, so answers keep the order of
            // the requests.
            self->Read();
        });
    }

    // The end of a connection that went well: TLS says so before the socket goes, within the time left.
    void Close() {
        if constexpr (kTls) {
            Lowest().expires_after(m_shared->limits.requestTime);
            // The result is ignored: whether the peer takes part in the TLS closing or the time
            // runs out, the socket is closed.
            m_stream.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->Drop(); });
        } else {
            beast::error_code ignored;
            // Ends the sending side first, so the peer sees the end of the stream after the data
            // already written.
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
            Drop();
        }
    }

    // Closing cancels what is pending on the stream. As those handlers finish they let go of the
    // session, whose destructor frees its place.
    void Drop() { Lowest().close(); }

    Stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::shared_ptr<HttpListener::Shared> m_shared;
    std::string m_peer;
    bool m_answered = false;  // a request of this connection has been read
    bool m_keepAlive = false;
    unsigned m_version = 11;
};

}  // namespace

// The acceptor has its own strand and the pause timer shares it, so accept and timer handlers
// never overlap.
HttpListener::HttpListener(asio::io_context& io, ListenLimits limits, HttpHandler handler, TooLarge tooLarge)
    : m_io(io), m_acceptor(asio::make_strand(io)), m_pause(m_acceptor.get_executor()), m_shared(std::make_shared<Shared>()) {
    m_shared->limits = limits;
    m_shared->handler = std::move(handler);
    m_shared->tooLarge = std::move(tooLarge);
}

HttpListener::~HttpListener() { Close(); }

void HttpListener::UseTls(std::shared_ptr<asio::ssl::context> tls) { m_shared->tls = std::move(tls); }

bool HttpListener::tls() const { return m_shared->tls != nullptr; }

void HttpListener::UseLog(Log log, std::string name) {
    m_shared->log = std::move(log);
    m_shared->name = std::move(name);
}

// Each step runs only if the one before succeeded, so ec keeps the first failure for the message.
// The address option must be set before bind to have effect.
bool HttpListener::Listen(const std::string& host, uint16_t port, std::string& error) {
    beast::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    if (ec) {
        error = "not an IP address: " + host;
        return false;
    }
    const tcp::endpoint endpoint(address, port);
    m_acceptor.open(endpoint.protocol(), ec);
    if (!ec) m_acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) m_acceptor.bind(endpoint, ec);
    if (!ec) m_acceptor.listen(m_shared->limits.backlog, ec);
    if (ec) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    // Read back from the socket because port 0 lets the system choose one; port() then gives the
    // real number.
    m_port = m_acceptor.local_endpoint().port();
    Accept();
    return true;
}

// Stops accepting only. Connections already open go on to their own end, as they hold Shared and
// not the listener.
void HttpListener::Close() {
    beast::error_code ignored;
    m_acceptor.close(ignored);
    m_pause.cancel();
}

namespace {

// The process (or the system) is out of descriptors or of socket memory: nothing can be accepted until some go.
bool OutOfDescriptors(const beast::error_code& ec) {
    namespace errc = boost::system::errc;
    return ec == errc::too_many_files_open || ec == errc::too_many_files_open_in_system ||
           ec == errc::no_buffer_space || ec == errc::not_enough_memory;
}

constexpr std::chrono::milliseconds kDescriptorPause{100};

}  // namespace

void HttpListener::Accept() {
    // Each accepted socket gets a new strand as its executor, which keeps the handlers of one
    // connection from running at the same time. Shared is captured by value for the new sessions.
    m_acceptor.async_accept(asio::make_strand(m_io), [this, shared = m_shared](beast::error_code ec, tcp::socket socket) {
        // Returns before any member is touched, as the listener may be gone by the time a
        // cancelled accept reports.
        if (ec == asio::error::operation_aborted) return;  // closed
        if (OutOfDescriptors(ec)) {
            // The connection stays queued and the next accept would be told the same at once: wait for some to go.
            if (m_outOfDescriptors.Fail() && shared->log) {
                shared->log(shared->name + ": cannot accept (" + ec.message() + "); trying again every " +
                            std::to_string(kDescriptorPause.count()) + " ms");
            }
            m_pause.expires_after(kDescriptorPause);
            m_pause.async_wait([this](beast::error_code waited) {
                // A cancelled wait is tested first, so the acceptor is not touched after Close has
                // cancelled the timer.
                if (!waited && m_acceptor.is_open()) Accept();
            });
            return;
        }
        if (!ec && m_outOfDescriptors.running()) {
            const uint64_t failed = m_outOfDescriptors.count();
            const int64_t ms = m_outOfDescriptors.End();
            if (shared->log) {
                shared->log(shared->name + ": accepting again; " + std::to_string(failed) +
                            " accepts failed for want of descriptors over " + std::to_string(ms) + " ms");
            }
        }
        if (!ec) {
            beast::error_code ignored;
            const tcp::endpoint remote = socket.remote_endpoint(ignored);
            // Small answers go out at once rather than waiting for a delayed ACK.
            socket.set_option(tcp::no_delay(true), ignored);
            std::string peer = remote.address().to_string();
            if (!shared->Enter(peer)) {
                socket.close(ignored);  // refused: too many from this address, or from all
            } else if (shared->tls) {
                std::make_shared<Session<TlsStream>>(std::move(socket), shared, std::move(peer), *shared->tls)->Start();
            } else {
                std::make_shared<Session<beast::tcp_stream>>(std::move(socket), shared, std::move(peer))->Start();
            }
        }
        // Other accept errors, such as a peer that left while queued, come here too and do not
        // stop the loop.
        if (m_acceptor.is_open()) Accept();
    });
}

// Splits at the last colon, so the colons of an IPv6 address stay in the host: "[::1]:8080" gives
// "::1" and 8080. The host must be a numeric address, as names are not resolved. On false, host
// may already have been changed.
bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string digits = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check turns away trailing characters such as "80x", and the range check keeps the
    // cast below from wrapping 65536 to 0.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    beast::error_code bad;
    asio::ip::make_address(host, bad);
    return !bad;
}

// With a soft limit of 1024 and 100 operator connections this gives 1024 - 64 - 100 = 860. A small
// limit still gives 16, never zero or less, which Enter would take as no limit.
int DefaultConnectionLimit(int operatorConnections) {
    // The storage's files and connections, the spool, the event loop's own and a few besides.
    constexpr int64_t kMargin = 64;
    // Stands in when the limit is unlimited or cannot be read, and keeps the result within an int.
    constexpr int64_t kMost = 1 << 20;
    rlimit limit{};
    int64_t descriptors = kMost;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        descriptors = static_cast<int64_t>(std::min<rlim_t>(limit.rlim_cur, kMost));
    }
    return static_cast<int>(std::clamp<int64_t>(descriptors - kMargin - operatorConnections, 16, kMost));
}

bool IsLoopback(const std::string& host) {
    beast::error_code ec;
    const asio::ip::address address = asio::ip::make_address(host, ec);
    return !ec && address.is_loopback();
}

}  // namespace server

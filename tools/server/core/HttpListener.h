// One listening socket, plain or TLS: accepts, reads requests within the limits, hands them to a handler, writes
// its answers. Its limits: headers of 8 KiB (431), a request whole within its time-out (the TLS handshake
// included; else closed), a body limit (413, at once when announced), and a number of connections a remote
// address may hold at once and all addresses together (refused beyond either). A request that expects
// 100-continue gets it before its body is read, when the body is within the limit. Out of descriptors, it stops
// accepting for a moment rather than being told again at once of the connection it cannot take.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/Http.h"
#include "server/Log.h"

namespace server {

struct ListenLimits {
    size_t headerBytes = 8 * 1024;
    size_t bodyBytes = 4u << 20;
    std::chrono::milliseconds requestTime{10000};
    int connectionsPerAddress = 64;
    int connections = 0;  // open at once from all addresses; 0: no limit
    int backlog = 512;
};

class HttpListener {
public:
    // Called with the peer and the announced length of a body refused as too large.
    using TooLarge = std::function<void(const std::string& peer, uint64_t length)>;

    HttpListener(boost::asio::io_context& io, ListenLimits limits, HttpHandler handler, TooLarge tooLarge = {});
    // Serves TLS under this context from the next Listen on (its requests come marked secure).
    void UseTls(std::shared_ptr<boost::asio::ssl::context> tls);
    bool tls() const;
    // Where its failures are told, and the name it goes by there ("game listener").
    void UseLog(Log log, std::string name);
    ~HttpListener();

    // Binds and listens; false with the reason when it cannot.
    bool Listen(const std::string& host, uint16_t port, std::string& error);
    uint16_t port() const { return m_port; }
    void Close();

    struct Shared;  // what outlives the listener in its connections

private:
    void Accept();

    boost::asio::io_context& m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_pause;  // out of descriptors: the wait before the next accept
    Streak m_outOfDescriptors;          // on the acceptor's strand only
    std::shared_ptr<Shared> m_shared;
    uint16_t m_port = 0;
};

// "HOST:PORT" (IPv6 in brackets); false when it is not one.
bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port);
bool IsLoopback(const std::string& host);

// The connections a server takes at once by default: what the process's descriptor limit leaves once the
// storage, the spool, the operator listener's own connections and a margin have theirs.
int DefaultConnectionLimit(int operatorConnections);

}  // namespace server

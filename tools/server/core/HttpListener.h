// One listening socket, plain or TLS: accepts, reads requests within the limits, hands them to a handler, writes
// its answers. Its limits: headers of 8 KiB (431), a request whole within its time-out (the TLS handshake
// included; else closed), a body limit (413, at once when announced), and a number of connections a remote
// address may hold at once (refused beyond it). A request that expects 100-continue gets it before its body is
// read, when the body is within the limit.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/Http.h"

namespace server {

struct ListenLimits {
    size_t headerBytes = 8 * 1024;
    size_t bodyBytes = 4u << 20;
    std::chrono::milliseconds requestTime{10000};
    int connectionsPerAddress = 64;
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
    std::shared_ptr<Shared> m_shared;
    uint16_t m_port = 0;
};

// "HOST:PORT" (IPv6 in brackets); false when it is not one.
bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port);
bool IsLoopback(const std::string& host);

}  // namespace server

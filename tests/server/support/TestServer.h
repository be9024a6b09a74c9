// A whole server on loopback (free ports) over a test database, started from the package's odds file, and the
// ways a test talks to it: an HTTP client, and raw sockets for what a client library would not send.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/Server.h"
#include "Backends.h"

namespace test {

class TestServer {
public:
    explicit TestServer(const TestDatabase& db, const std::function<void(server::ServerOptions&)>& adjust = {}) {
        server::ServerOptions o;
        o.database = db.target();
        o.spool = db.dir() + "spool";
        o.oddsFile = std::string(MIREFIN_PACKAGE_DIR) + "/GLData.data";
        o.gameListen = "127.0.0.1:0";
        o.operatorListen = "127.0.0.1:0";
        if (adjust) adjust(o);
        m_server = std::make_unique<server::Server>(o);
        std::string error;
        m_started = m_server->Start(error);
        if (!m_started) ADD_FAILURE() << "the server did not start: " << error;
    }

    bool started() const { return m_started; }
    uint16_t port() const { return m_server->gamePort(); }
    server::Storage& storage() { return m_server->storage(); }
    server::Server& server() { return *m_server; }

    std::unique_ptr<httplib::Client> client() const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port());
        c->set_url_encode(false);  // targets go as written, as the game sends them
        c->set_connection_timeout(5);
        c->set_read_timeout(15);
        return c;
    }

    // One request of any method; status 0 when no answer came.
    httplib::Result send(const std::string& method, const std::string& target, const std::string& body = "",
                         const httplib::Headers& headers = {}) const {
        httplib::Request req;
        req.method = method;
        req.path = target;
        req.body = body;
        req.headers = headers;
        if (!body.empty()) req.set_header("Content-Type", "application/x-www-form-urlencoded");
        return client()->send(req);
    }

private:
    std::unique_ptr<server::Server> m_server;
    bool m_started = false;
};

// A plain TCP connection to 127.0.0.1:port; -1 when it failed.
inline int Connect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What arrives until the peer closes or the time runs out; closed tells which.
inline std::string ReadUntilClosed(int fd, std::chrono::milliseconds limit, bool& closed) {
    std::string got;
    closed = false;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(1, left.count()))) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            closed = true;
            break;
        }
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

}  // namespace test

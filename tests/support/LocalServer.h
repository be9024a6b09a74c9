// A local HTTP server on 127.0.0.1 for the game's requests: gives one answer to every path and records what arrived.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class LocalServer {
public:
    struct Received {
        std::string method, target, body;
    };

    LocalServer() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_received.push_back({req.method, req.target, req.body});
            m_arrived.notify_all();
            m_arrived.wait(lock, [this] { return !m_held; });
            res.status = m_status;
            res.set_content(m_answer, "text/plain");
        };
        m_server.Get(R"(/.*)", handler);
        m_server.Post(R"(/.*)", handler);
        m_server.set_keep_alive_max_count(1);  // one request a connection: stop() need not wait for idle ones
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0) return;  // nothing listens; port() tells
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }
    ~LocalServer() {
        release();
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }

    // The port it listens on; not above 0 when it could not bind one.
    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void answer(const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = body;
        m_status = status;
    }
    // While held, requests are received but not answered, so a test can act before any answer.
    void hold() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = true;
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_arrived.notify_all();
    }
    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // What arrived, once count requests have or the seconds are over, whichever comes first.
    std::vector<Received> receivedAtLeast(size_t count, double seconds = 5) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_received.size() >= count; });
        return m_received;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::string m_answer;
    int m_status = 200;
    bool m_held = false;
    std::vector<Received> m_received;
};

}  // namespace test

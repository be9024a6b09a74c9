// The HTTP client over libcurl: requests run on a worker thread, answers come back on the main thread.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"

namespace eng {

// send() and the settings are for the main thread. Requests are transferred on one worker thread,
// a few at once, the rest waiting in the order sent; each answer is posted to MainThreadQueue, so
// the handler runs at the start of a frame on the main thread.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Cancels every transfer in flight and stops the worker without waiting for any server.
    // Answers not yet delivered are dropped: their handlers never run, and their requests and
    // targets are released (those already queued when the queue next runs). Main thread.
    static void destroyInstance();

    // Keeps the request and its target until the answer has been delivered.
    void send(HttpRequest* request);
    // Requests sent whose answer is not yet waiting on the main-thread queue (or delivered). Any thread.
    std::size_t unansweredCount() const;

    // Seconds allowed to set up the connection; 0 means the library's default.
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    int getTimeoutForConnect() const { return connectTimeout_; }
    // Seconds a transfer may go receiving less than 100 bytes a second (nothing at all, or a drip)
    // before it fails; 0 means no limit.
    void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
    int getTimeoutForRead() const { return readTimeout_; }
    // Bytes an answer's body (and, separately, its headers) may hold; a larger answer fails
    // with an error text saying so. For requests sent from now on.
    void setMaxResponseSize(std::size_t bytes) { maxResponseBytes_ = bytes; }
    std::size_t getMaxResponseSize() const { return maxResponseBytes_; }
    // Transfers run at once (at least 1); later requests wait and start in the order sent. A
    // running transfer holds one connection and no more are kept idle, so servers that never
    // answer tie up this many sockets at most, however many requests go to them.
    void setMaxTransfers(int count);
    int getMaxTransfers() const { return maxTransfers_; }

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    struct Worker;

    int connectTimeout_ = 30;
    int readTimeout_ = 60;
    std::size_t maxResponseBytes_ = std::size_t{64} << 20;
    int maxTransfers_ = 4;
    std::unique_ptr<Worker> worker_;
};

}  // namespace eng

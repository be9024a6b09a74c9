// libcurl transfers on one worker thread (a multi handle), answers posted to the main-thread queue.
#include "engine/platform/HttpClient.h"

#include <atomic>

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "engine/platform/AppDescription.h"
#include "engine/platform/MainThreadQueue.h"

namespace eng {

namespace {

// Bytes a second under which a transfer is stalled; a stall as long as the read time-out fails it.
// Well above a drip, far below any live connection.
constexpr long kLowSpeedFloor = 100;

// Everything the worker needs, copied from the request on the main thread: the worker never
// touches a Ref.
struct Transfer {
    HttpRequest* request = nullptr;  // retained; released on the main thread only
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string url;
    std::string userAgent;
    std::string body;
    std::vector<std::string> headers;
    long connectTimeout = 0;
    long readTimeout = 0;
    std::size_t maxBytes = 0;  // body and header bytes each; more fails the transfer
    bool tooLarge = false;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<char> data;
    std::vector<char> header;
    long code = 0;
    CURLcode result = CURLE_OK;
};

// An answer past the limit stops the transfer (curl fails it when fewer bytes are taken than
// given), so a hostile server cannot make the client hold without bound.
std::size_t appendWithin(std::vector<char>& out, Transfer& t, const char* p, std::size_t bytes) {
    if (bytes > t.maxBytes || out.size() > t.maxBytes - bytes) {
        t.tooLarge = true;
        return 0;
    }
    out.insert(out.end(), p, p + bytes);
    return bytes;
}

std::size_t appendBody(char* p, std::size_t size, std::size_t n, void* transfer) {
    Transfer& t = *static_cast<Transfer*>(transfer);
    return appendWithin(t.data, t, p, size * n);
}

std::size_t appendHeader(char* p, std::size_t size, std::size_t n, void* transfer) {
    Transfer& t = *static_cast<Transfer*>(transfer);
    return appendWithin(t.header, t, p, size * n);
}

void releaseRequest(HttpRequest* request) {
    if (Ref* target = request->getTarget()) target->release();
    request->release();
}

}  // namespace

struct HttpClient::Worker {
    Worker(HttpClient* client, int maxTransfers)
        : client(client), alive(std::make_shared<bool>(true)), limit(maxTransfers) {
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    // Stops the thread at once, leaving the transfers where they are. Safe to repeat.
    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
    }

    // Stops the thread; transfers in flight are dropped.
    ~Worker() {
        stop();
        for (auto& t : active) {
            curl_multi_remove_handle(multi, t->easy);
            cleanup(*t);
            releaseRequest(t->request);
        }
        for (auto& t : pending) releaseRequest(t->request);
        curl_multi_cleanup(multi);
    }

    void enqueue(std::unique_ptr<Transfer> t) {
        unanswered.fetch_add(1);
        {
            std::lock_guard lock(mutex);
            pending.push_back(std::move(t));
        }
        curl_multi_wakeup(multi);
    }

    void setLimit(int maxTransfers) {
        {
            std::lock_guard lock(mutex);
            limit = maxTransfers;
        }
        curl_multi_wakeup(multi);
    }

    void run() {
        int applied = 0;
        std::vector<std::unique_ptr<Transfer>> starting;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                if (limit != applied) {
                    applied = limit;
                    // Connections in use and kept idle stay within the bound as well, whatever
                    // the number of hosts.
                    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(applied));
                    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(applied));
                }
                while (!pending.empty() && active.size() + starting.size() < static_cast<std::size_t>(applied)) {
                    starting.push_back(std::move(pending.front()));
                    pending.pop_front();
                }
            }
            for (auto& t : starting) start(std::move(t));
            starting.clear();
            int running = 0;
            curl_multi_perform(multi, &running);
            bool finished = false;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                for (auto it = active.begin(); it != active.end(); ++it) {
                    if ((*it)->easy != msg->easy_handle) continue;
                    (*it)->result = msg->data.result;
                    finish(std::move(*it));
                    active.erase(it);
                    finished = true;
                    break;
                }
            }
            // A freed place goes to the next waiting request at once.
            if (!finished) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void start(std::unique_ptr<Transfer> t) {
        CURL* e = curl_easy_init();
        t->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, appendHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_USERAGENT, t->userAgent.c_str());
        if (t->connectTimeout > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, t->connectTimeout);
        if (t->readTimeout > 0) {
            // Nothing arriving and a drip alike: below the floor for the whole time-out fails.
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedFloor);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, t->readTimeout);
        }
        if (t->type == HttpRequest::Type::POST) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
            // No "Expect: 100-continue" round trip before large bodies.
            t->headerList = curl_slist_append(t->headerList, "Expect:");
        }
        for (const auto& h : t->headers) t->headerList = curl_slist_append(t->headerList, h.c_str());
        if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
        curl_multi_add_handle(multi, e);
        active.push_back(std::move(t));
    }

    static void cleanup(Transfer& t) {
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }

    void finish(std::unique_ptr<Transfer> t) {
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->code);
        curl_multi_remove_handle(multi, t->easy);
        cleanup(*t);
        std::shared_ptr<Transfer> done(std::move(t));
        MainThreadQueue::instance().post([client = client, alive = std::weak_ptr<bool>(alive), done] {
            deliver(alive.expired() ? nullptr : client, *done);
        });
        unanswered.fetch_sub(1);
    }

    // Main thread. client is null when the client has gone: then nothing is called.
    static void deliver(HttpClient* client, Transfer& t) {
        HttpRequest* request = t.request;
        const auto& callback = request->getCallback();
        if (client && callback) {
            auto* response = new HttpResponse(request);
            bool ok = t.result == CURLE_OK && t.code >= 200 && t.code < 300;
            response->setSucceed(ok);
            response->setResponseCode(static_cast<int>(t.code));
            response->setResponseData(std::move(t.data));
            response->setResponseHeader(std::move(t.header));
            if (t.tooLarge)
                response->setErrorBuffer("answer larger than " + std::to_string(t.maxBytes) + " bytes");
            else if (t.result != CURLE_OK)
                response->setErrorBuffer(t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(t.result));
            else if (!ok)
                response->setErrorBuffer("HTTP status " + std::to_string(t.code));
            callback(client, response);
            response->release();
        }
        releaseRequest(request);
    }

    HttpClient* client;
    std::shared_ptr<bool> alive;  // expires with the worker: late answers are then dropped
    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    bool stopping = false;                          // guarded by mutex
    int limit;                                      // guarded by mutex
    std::deque<std::unique_ptr<Transfer>> pending;  // guarded by mutex; started first in, first out
    std::list<std::unique_ptr<Transfer>> active;    // worker thread only (until joined)
    std::atomic<std::size_t> unanswered{0};         // sent, answer not yet on the main-thread queue
};

namespace {
HttpClient* g_client = nullptr;
}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!g_client) {
        g_client = new HttpClient();
        // At exit only the worker stops, so no transfer runs while the libraries' statics go;
        // the objects it holds are left, as every other object alive at exit.
        static bool registered = false;
        if (!registered) registered = std::atexit([] {
            if (g_client && g_client->worker_) g_client->worker_->stop();
        }) == 0;
    }
    return g_client;
}

void HttpClient::destroyInstance() {
    delete g_client;
    g_client = nullptr;
}

HttpClient::HttpClient() {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() = default;

void HttpClient::setMaxTransfers(int count) {
    maxTransfers_ = std::max(count, 1);
    if (worker_) worker_->setLimit(maxTransfers_);
}

std::size_t HttpClient::unansweredCount() const { return worker_ ? worker_->unanswered.load() : 0; }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    if (!worker_) worker_ = std::make_unique<Worker>(this, maxTransfers_);
    request->retain();
    if (Ref* target = request->getTarget()) target->retain();
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->type = request->getRequestType();
    t->url = request->getUrl();
    t->userAgent = AppDescription::current().userAgent;
    t->body = request->requestData();
    t->headers = request->getHeaders();
    t->connectTimeout = connectTimeout_;
    t->maxBytes = maxResponseBytes_;
    t->readTimeout = readTimeout_;
    worker_->enqueue(std::move(t));
}

}  // namespace eng

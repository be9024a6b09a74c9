// HttpClient on the page, over emscripten's fetch (the browser's XMLHttpRequest): transfers run on the
// browser's side of the one thread, each answer posted to the main-thread queue as on the desktop.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <list>
#include <memory>

#include "engine/platform/HttpClient.h"
#include "engine/platform/MainThreadQueue.h"

namespace eng {

namespace {

// Copied from the request on send; the browser reads the strings while the transfer runs.
struct Transfer {
    HttpRequest* request = nullptr;  // retained, with its target
    std::string method;
    std::string url;
    std::string body;
    std::vector<std::string> headerParts;  // name, value, name, value...
    std::vector<const char*> headerPointers;
    unsigned long timeoutMs = 0;
    std::size_t maxBytes = 0;

    emscripten_fetch_t* fetch = nullptr;  // while running
    bool finished = false;
    bool closing = false;  // aborted by the client: its error callback delivers nothing
    int code = 0;
    bool transferred = false;
    bool tooLarge = false;
    std::vector<char> data;
    std::vector<char> header;
    std::string statusText;
};

void releaseRequest(HttpRequest* request) {
    if (Ref* target = request->getTarget()) target->release();
    request->release();
}

// "Name: value" lines as the pairs the fetch takes; a line without a colon is left out, as curl would.
void splitHeaders(const std::vector<std::string>& lines, Transfer& t) {
    for (const std::string& line : lines) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        const size_t value = line.find_first_not_of(' ', colon + 1);
        t.headerParts.push_back(line.substr(0, colon));
        t.headerParts.push_back(value == std::string::npos ? std::string() : line.substr(value));
    }
    for (const std::string& part : t.headerParts) t.headerPointers.push_back(part.c_str());
    t.headerPointers.push_back(nullptr);
}

}  // namespace

struct HttpClient::Worker {
    Worker(HttpClient* client, int limit) : client(client), alive(std::make_shared<bool>(true)), limit(limit) {}

    ~Worker() {
        // Running transfers are aborted (their error callbacks see closing), waiting ones dropped.
        for (Transfer* t : running) {
            t->closing = true;
            emscripten_fetch_close(t->fetch);
            releaseRequest(t->request);
            delete t;
        }
        for (auto& t : waiting) releaseRequest(t->request);
    }

    void enqueue(std::unique_ptr<Transfer> t) {
        ++unanswered;
        waiting.push_back(std::move(t));
        startWaiting();
    }

    void setLimit(int count) {
        limit = count;
        startWaiting();
    }

    void startWaiting() {
        while (int(running.size()) < limit && !waiting.empty()) {
            Transfer* t = waiting.front().release();
            waiting.pop_front();
            running.push_back(t);
            start(t);
        }
    }

    void start(Transfer* t) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, t->method.c_str(), sizeof attr.requestMethod - 1);
        attr.userData = this;
        // Straight to the network: without REPLACE the fetch first looks for a stored answer in IndexedDB.
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
        attr.timeoutMSecs = t->timeoutMs;
        attr.requestHeaders = t->headerPointers.data();
        if (!t->body.empty()) {
            attr.requestData = t->body.data();
            attr.requestDataSize = t->body.size();
        }
        attr.onsuccess = attr.onerror = [](emscripten_fetch_t* fetch) {
            static_cast<Worker*>(fetch->userData)->finish(fetch);
        };
        current = t;
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, t->url.c_str());
        current = nullptr;
        if (!t->finished) t->fetch = fetch;
    }

    // The transfer the fetch belongs to: the one starting now (a fetch that fails at once calls back
    // before emscripten_fetch returns), else the running one holding it.
    Transfer* transferOf(emscripten_fetch_t* fetch) {
        if (current && !current->fetch) return current;
        auto it = std::find_if(running.begin(), running.end(), [fetch](Transfer* t) { return t->fetch == fetch; });
        return it == running.end() ? nullptr : *it;
    }

    void finish(emscripten_fetch_t* fetch) {
        Transfer* t = transferOf(fetch);
        if (!t || t->closing) return;
        t->finished = true;
        t->code = fetch->status == static_cast<unsigned short>(-1) ? 0 : fetch->status;
        t->statusText = fetch->statusText;
        // A status of 0 is the browser's refusal: no connection, a time-out, or a cross-origin answer it withheld.
        t->transferred = t->code != 0;
        t->tooLarge = t->transferred && fetch->numBytes > t->maxBytes;
        if (t->transferred && !t->tooLarge) t->data.assign(fetch->data, fetch->data + std::size_t(fetch->numBytes));
        if (const std::size_t length = emscripten_fetch_get_response_headers_length(fetch); length > 1) {
            t->header.resize(length);
            emscripten_fetch_get_response_headers(fetch, t->header.data(), length);
            t->header.pop_back();  // the terminating zero
        }
        emscripten_fetch_close(fetch);
        t->fetch = nullptr;
        running.remove(t);
        std::shared_ptr<Transfer> done(t);
        MainThreadQueue::instance().post([client = client, alive = std::weak_ptr<bool>(alive), done] {
            deliver(alive.expired() ? nullptr : client, *done);
        });
        --unanswered;
        startWaiting();
    }

    // Main thread, at the start of a frame. client is null when the client has gone: nothing is called.
    static void deliver(HttpClient* client, Transfer& t) {
        HttpRequest* request = t.request;
        const auto& callback = request->getCallback();
        if (client && callback) {
            auto* response = new HttpResponse(request);
            const bool ok = t.transferred && !t.tooLarge && t.code >= 200 && t.code < 300;
            response->setSucceed(ok);
            response->setResponseCode(t.code);
            response->setResponseData(std::move(t.data));
            response->setResponseHeader(std::move(t.header));
            if (t.tooLarge)
                response->setErrorBuffer("answer larger than " + std::to_string(t.maxBytes) + " bytes");
            else if (!t.transferred)
                response->setErrorBuffer(t.statusText.empty() ? "no answer (refused, timed out or withheld by the browser)" : t.statusText);
            else if (!ok)
                response->setErrorBuffer("HTTP status " + std::to_string(t.code));
            callback(client, response);
            response->release();
        }
        releaseRequest(request);
    }

    HttpClient* client;
    std::shared_ptr<bool> alive;  // expires with the worker: late answers are then dropped
    int limit;
    std::size_t unanswered = 0;
    std::deque<std::unique_ptr<Transfer>> waiting;
    std::list<Transfer*> running;
    Transfer* current = nullptr;
};

namespace {
HttpClient* g_client = nullptr;
}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!g_client) g_client = new HttpClient();
    return g_client;
}

void HttpClient::destroyInstance() {
    delete g_client;
    g_client = nullptr;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

void HttpClient::setMaxTransfers(int count) {
    maxTransfers_ = std::max(count, 1);
    if (worker_) worker_->setLimit(maxTransfers_);
}

std::size_t HttpClient::unansweredCount() const { return worker_ ? worker_->unanswered : 0; }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    if (!worker_) worker_ = std::make_unique<Worker>(this, maxTransfers_);
    request->retain();
    if (Ref* target = request->getTarget()) target->retain();
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->method = request->getRequestType() == HttpRequest::Type::POST ? "POST" : "GET";
    t->url = request->getUrl();
    t->body = request->requestData();
    // The browser sets the user agent itself. One time-out for the whole transfer: the connection's
    // and the reading's together, none when reading has no limit.
    splitHeaders(request->getHeaders(), *t);
    t->timeoutMs = readTimeout_ > 0 ? static_cast<unsigned long>(connectTimeout_ + readTimeout_) * 1000 : 0;
    t->maxBytes = maxResponseBytes_;
    worker_->enqueue(std::move(t));
}

}  // namespace eng

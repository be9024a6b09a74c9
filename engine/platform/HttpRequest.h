// One HTTP request: address, method, body, tag, and who receives the answer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class HttpClient;
class HttpResponse;

using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);
#define httpresponse_selector(_SELECTOR) static_cast<eng::SEL_HttpResponse>(&_SELECTOR)

// Made and filled on the main thread, then handed to HttpClient::send, which keeps it (and its
// target) alive until the answer has been delivered.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;
    // Returned in the deferred-release state.
    static HttpRequest* create();

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(const std::string& url) { url_ = url; }
    const char* getUrl() const { return url_.c_str(); }
    // The POST body, sent byte for byte as given.
    void setRequestData(const char* data, std::size_t size) { data_.assign(data, data ? size : 0); }
    const char* getRequestData() const { return data_.data(); }
    std::size_t getRequestDataSize() const { return data_.size(); }
    const std::string& requestData() const { return data_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const char* getTag() const { return tag_.c_str(); }
    // Extra header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    // The handler runs on the main thread with the answer; target (may be null) is retained from
    // send until then. Without a handler the request is fire-and-forget.
    void setResponseCallback(Ref* target, ResponseCallback callback) {
        target_ = target;
        callback_ = std::move(callback);
    }
    void setResponseCallback(Ref* target, SEL_HttpResponse selector) {
        target_ = target;
        callback_ = (target && selector) ? ResponseCallback([target, selector](HttpClient* c, HttpResponse* r) {
            (target->*selector)(c, r);
        })
                                         : ResponseCallback();
    }
    Ref* getTarget() const { return target_; }
    const ResponseCallback& getCallback() const { return callback_; }

private:
    Type type_ = Type::GET;
    std::string url_;
    std::string data_;
    std::string tag_;
    std::vector<std::string> headers_;
    Ref* target_ = nullptr;
    ResponseCallback callback_;
};

}  // namespace eng

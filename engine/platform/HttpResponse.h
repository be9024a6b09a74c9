// The answer to an HTTP request, handed to the request's handler on the main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/HttpRequest.h"

namespace eng {

// Valid during the handler; retain it to keep it longer. Keeps its request alive.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : request_(request) {
        if (request_) request_->retain();
    }
    ~HttpResponse() override {
        if (request_) request_->release();
    }

    HttpRequest* getHttpRequest() const { return request_; }
    // True for a completed transfer with a 2xx status.
    bool isSucceed() const { return succeed_; }
    // The HTTP status; 0 when no answer came (refused, timed out, cancelled).
    int getResponseCode() const { return code_; }
    // The body bytes as received (also for error statuses).
    std::vector<char>* getResponseData() { return &data_; }
    std::vector<char>* getResponseHeader() { return &header_; }
    // Why the request failed; empty on success.
    const char* getErrorBuffer() const { return error_.c_str(); }

    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(int code) { code_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseHeader(std::vector<char> header) { header_ = std::move(header); }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    HttpRequest* request_;
    bool succeed_ = false;
    int code_ = 0;
    std::vector<char> data_;
    std::vector<char> header_;
    std::string error_;
};

}  // namespace eng

// A request as the services see it and the answer they give; no Beast types, so services are tested alone.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query, as sent (nothing decoded)
    std::string body;
    std::string peer;    // the remote address
    bool secure = false; // it came over TLS (cookies may then be marked Secure)
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order (the operator page reads them)
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool headOnly = false;  // HEAD: the headers of a GET, no body
};

using Reply = std::function<void(HttpResponse)>;
// A service answers through reply, at once or later from another thread, exactly once.
using HttpHandler = std::function<void(HttpRequest, Reply)>;

HttpResponse PlainResponse(int status, std::string body);

}  // namespace server

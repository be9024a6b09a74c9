/*
 * Copies a listener request into the operator page's form and its answer back, field by field,
 * without decoding or checking anything.
 */
#include "site/Bridge.h"

#include <cctype>

namespace site {

oper::Request ToOperatorRequest(const server::HttpRequest& in) {
    oper::Request r;
    r.method = in.method;
    const size_t q = in.target.find('?');
    // Without a '?' q is npos, so substr takes the whole target and the query stays empty.
    r.path = in.target.substr(0, q);
    if (q != std::string::npos) r.query = in.target.substr(q + 1);
    for (const auto& [name, value] : in.headers) {
        std::string lower = name;
        // std::tolower is undefined for negative values, hence the unsigned char.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto [at, added] = r.headers.emplace(lower, value);
        if (!added && lower == "cookie") at->second += "; " + value;
    }
    r.body = in.body;
    r.peer = in.peer;
    return r;
}

server::HttpResponse ToHttpResponse(const oper::Response& out, bool head) {
    server::HttpResponse r;
    r.status = out.status;
    r.body = out.body;
    r.headOnly = head;
    for (const auto& [name, value] : out.headers) {
        // The listener's response keeps the content type in its own field, so it stays out of the
        // header list.
        if (name == "Content-Type") {
            r.contentType = value;
        } else {
            r.headers.emplace_back(name, value);
        }
    }
    return r;
}

}  // namespace site

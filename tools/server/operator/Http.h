// The operator page's requests and answers, apart from any HTTP library; the server's listener and the
// test host translate to and from them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oper {

struct Request {
    std::string method;
    std::string path;
    std::string query;  // raw, after '?'
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string peer;  // the client's address

    std::string Header(const std::string& lowerName) const;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string Header(std::string_view name) const;
};

// "a=1&b=%3C": pairs in order, '+' as a space and %XX decoded; a bad escape stays as it is.
using Fields = std::vector<std::pair<std::string, std::string>>;
Fields ParseForm(std::string_view text);
std::string Field(const Fields& fields, std::string_view name);  // the first, or empty
bool HasField(const Fields& fields, std::string_view name);
// "Cookie: a=1; b=2": the value of one cookie, or empty.
std::string CookieValue(std::string_view header, std::string_view name);
// Percent-escapes all but unreserved characters, for a query or a form value.
std::string UrlEncode(std::string_view text);

}  // namespace oper

// The listener's requests to the operator page's, and its answers back.
#pragma once

#include "operator/Http.h"
#include "server/Http.h"

namespace site {

// Path and raw query split at the first '?'; header names in lower case (a repeated one keeps its first value,
// but Cookie, whose repeats are joined with "; " as one header).
oper::Request ToOperatorRequest(const server::HttpRequest& in);
server::HttpResponse ToHttpResponse(const oper::Response& out, bool head);

}  // namespace site

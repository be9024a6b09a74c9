// Making requests in the deferred-release state.
#include "engine/platform/HttpRequest.h"

namespace eng {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

}  // namespace eng

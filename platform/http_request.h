// One HTTP(S) request of any method with a body and headers, with hard limits, for the ranking
// service. Blocking: call it from a worker thread.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/http_get.h"

namespace engine {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent as application/json when not empty
    // Redirects followed, each only to http or https; none by default (a signed request is
    // for one address).
    int maxRedirects = 0;
};

// Sends `request` and reads the answer; only http and https are spoken, and redirects only as
// the request allows. The outcomes are those of HttpGet; setting
// `cancel` ends the transfer within a fraction of a second.
HttpResponse SendHttpRequest(const HttpRequest& request, const HttpLimits& limits,
                             const std::atomic<bool>* cancel = nullptr);

}  // namespace engine

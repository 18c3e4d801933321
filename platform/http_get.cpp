// HttpGet: a GET through SendHttpRequest that follows up to three redirects (only to http and
// https). The web build has no libcurl (the browser's fetch is still to come): there every
// transfer fails with a message that says so.
#include "platform/http_get.h"

#include "platform/http_request.h"
#include "platform/url.h"

namespace engine {

HttpResponse HttpGet(const std::string& url, const HttpLimits& limits, const std::atomic<bool>* cancel) {
    if (!IsOpenableUrl(url)) {
        HttpResponse response;
        response.outcome = HttpResponse::Outcome::Refused;
        response.error = "only http:// and https:// addresses are fetched";
        return response;
    }
#ifdef STOREYS_WEB
    (void)limits;
    (void)cancel;
    HttpResponse response;
    response.outcome = HttpResponse::Outcome::Failed;
    response.error = "fetching over the network is not available in the web build yet";
    return response;
#else
    HttpRequest request;
    request.url = url;
    request.maxRedirects = 3;
    return SendHttpRequest(request, limits, cancel);
#endif
}

}  // namespace engine

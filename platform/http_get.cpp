// HttpGet on libcurl: one easy handle per call, no signals, the limits set on the handle.
// The web build has no libcurl (the browser's fetch is still to come): there every transfer
// fails with a message that says so.
#include "platform/http_get.h"

#include "platform/url.h"

#ifdef STOREYS_WEB

namespace engine {

HttpResponse HttpGet(const std::string& url, const HttpLimits&, const std::atomic<bool>*) {
    HttpResponse response;
    if (!IsOpenableUrl(url)) {
        response.outcome = HttpResponse::Outcome::Refused;
        response.error = "only http:// and https:// addresses are fetched";
        return response;
    }
    response.outcome = HttpResponse::Outcome::Failed;
    response.error = "fetching over the network is not available in the web build yet";
    return response;
}

}  // namespace engine

#else

#include <curl/curl.h>

#include <mutex>

namespace engine {
namespace {

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (t->body.size() + bytes > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    return t->cancel != nullptr && t->cancel->load() ? 1 : 0;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpResponse HttpGet(const std::string& url, const HttpLimits& limits, const std::atomic<bool>* cancel) {
    HttpResponse response;
    if (!IsOpenableUrl(url)) {
        response.outcome = HttpResponse::Outcome::Refused;
        response.error = "only http:// and https:// addresses are fetched";
        return response;
    }
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        response.error = "cannot start an HTTP transfer";
        return response;
    }
    Transfer transfer;
    transfer.maxBytes = limits.maxBytes;
    transfer.cancel = cancel;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "storeys");

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        response.outcome = HttpResponse::Outcome::Completed;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        curl_off_t retryAfter = 0;
        if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0) {
            response.retryAfterSeconds = static_cast<long>(retryAfter);
        }
        response.body = std::move(transfer.body);
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.outcome = HttpResponse::Outcome::TooLarge;
        response.error = "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.outcome = HttpResponse::Outcome::Cancelled;
        response.error = "cancelled";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        response.outcome = HttpResponse::Outcome::Refused;
        response.error = "a redirect to an address other than http:// or https:// was refused";
    } else {
        response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace engine

#endif

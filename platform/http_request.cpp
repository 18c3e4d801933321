// SendHttpRequest on libcurl: one easy handle per call, no signals, the limits on the handle.
// The web build has no libcurl (the browser's fetch is still to come): there every request
// fails with a message that says so, and the ranking client keeps its queue for later.
#include "platform/http_request.h"

#ifdef STOREYS_WEB

#include "platform/url.h"

namespace engine {

// Turns away an address that IsOpenableUrl rejects before anything else, in both builds. With
// libcurl, the transfer then runs on the calling thread, with two callbacks that share one Body on
// the stack. The callbacks can only stop the transfer; the reason is worked out afterwards from
// the Body and curl's result code, which together choose the outcome. In the web build an accepted
// address ends as Failed, and the limits and the cancel flag are not looked at.
HttpResponse SendHttpRequest(const HttpRequest& request, const HttpLimits&, const std::atomic<bool>*) {
    HttpResponse response;
    if (!IsOpenableUrl(request.url)) {
        response.outcome = HttpResponse::Outcome::Refused;
        response.error = "only http:// and https:// addresses are spoken to";
        return response;
    }
    response.outcome = HttpResponse::Outcome::Failed;
    response.error = "requests over the network are not available in the web build yet";
    return response;
}

}  // namespace engine

#else

#include <curl/curl.h>

#include <mutex>

#include "platform/url.h"

namespace engine {
namespace {

// What the two callbacks share with SendHttpRequest, passed as curl's user pointer. It lives on
// that function's stack, which outlasts curl_easy_perform.
struct Body {
    std::string text;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

// curl calls this during the transfer, also while no data arrives. A result other than 0 makes
// curl_easy_perform return CURLE_ABORTED_BY_CALLBACK, which becomes Cancelled; without a cancel
// flag it lets the transfer run on.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* body = static_cast<Body*>(user);
    return body->cancel != nullptr && body->cancel->load() ? 1 : 0;
}

// Receives the body in pieces. The size is checked before appending, so text never grows past
// maxBytes; exactly maxBytes still fits. With a limit of 1000 and 900 bytes held, a piece of 100
// is kept and one of 101 ends the transfer.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t bytes = size * count;
    if (body->text.size() + bytes > body->maxBytes) {
        body->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    body->text.append(data, bytes);
    return bytes;
}

}  // namespace

HttpResponse SendHttpRequest(const HttpRequest& request, const HttpLimits& limits, const std::atomic<bool>* cancel) {
    HttpResponse response;
    if (!IsOpenableUrl(request.url)) {
        response.outcome = HttpResponse::Outcome::Refused;
        response.error = "only http:// and https:// addresses are reached";
        return response;
    }
    static std::once_flag once;
    // Requests may start on several worker threads, and curl's global set-up has to happen once
    // before the first handle.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        // The outcome stays at its default, Failed.
        response.error = "cannot start an HTTP transfer";
        return response;
    }
    curl_slist* headers = nullptr;
    // curl_slist_append copies the text, so the temporary string may go at once.
    for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (!request.body.empty()) headers = curl_slist_append(headers, "Content-Type: application/json");
    Body body;
    body.maxBytes = limits.maxBytes;
    body.cancel = cancel;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // With no redirects allowed, a 3xx answer is not followed and comes back as Completed with its
    // status.
    if (request.maxRedirects > 0) {
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    }
    if (request.method != "GET") {
        // CURLOPT_POSTFIELDS alone would make this a POST; the custom request puts the wanted
        // method in its place.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // curl keeps this pointer without copying, so request.body must stay unchanged until the
        // transfer ends. The explicit size below lets a body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Without this curl may use signals for time-outs, which does not go with calls from worker
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    // Stops early when the server announces too long a body; OnBody catches the ones whose length
    // is not announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Progress calls are off by default; without this line OnProgress would not run and cancel
    // would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "storeys");

    const CURLcode code = curl_easy_perform(curl);
    // CURLE_OK means that an answer came, whatever its status: a 404 is Completed too, with its
    // body.
    if (code == CURLE_OK) {
        response.outcome = HttpResponse::Outcome::Completed;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        curl_off_t retryAfter = 0;
        // curl gives 0 when the header is absent, so retryAfterSeconds is then left empty.
        if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0) {
            response.retryAfterSeconds = static_cast<long>(retryAfter);
        }
        // Handed over only here: a body cut off by an error, a limit or a cancel is dropped.
        response.body = std::move(body.text);
    } else if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        // The flag is needed because CURLE_WRITE_ERROR by itself does not say that the limit was
        // the cause.
        response.outcome = HttpResponse::Outcome::TooLarge;
        response.error = "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.outcome = HttpResponse::Outcome::Cancelled;
        response.error = "cancelled";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && request.maxRedirects > 0) {
        response.outcome = HttpResponse::Outcome::Refused;
        response.error = "a redirect to an address other than http:// or https:// was refused";
    } else {
        // errorText has the details of this transfer, but curl may leave it empty; the general
        // text for the code then stands in.
        response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    }
    // The handle only refers to the list, so it is freed after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace engine

#endif

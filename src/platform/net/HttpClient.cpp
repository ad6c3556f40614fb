/*
 * Runs HTTP GET transfers on one curl multi handle: Get sets up and queues a transfer, and Poll
 * moves the queued ones along and finishes those that are done. Nothing advances by itself, so the
 * owner has to keep calling Poll or WaitAndPoll. Failures reach the caller as an error text on the
 * request, not as exceptions or null results. inFlight_ holds plain pointers to requests, so one
 * that goes away early must first be taken out with Abandon. The map and the multi handle have no
 * lock around them.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

namespace sd {
namespace {

constexpr const char* kAllowedSchemes = "http,https";

void InitTransferLibraryOnce() {
    // Global curl set-up has to come before the handles are made; call_once keeps it to a single
    // run even if clients are constructed on several threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

// A time-out at the whole-request deadline rather than the connect or low-speed one. The
// library's timer can fire a few milliseconds early, hence the slack (a tenth, at most 1 s).
bool NearDeadline(std::chrono::steady_clock::time_point started,
                  std::chrono::milliseconds deadline) {
    // A 30 s deadline gets the 1 s cap, so a time-out from 29 s on counts; a 2 s deadline gets 200
    // ms, so from 1.8 s on.
    const auto slack = std::min<std::chrono::milliseconds>(deadline / 10, std::chrono::seconds(1));
    return std::chrono::steady_clock::now() - started + slack >= deadline;
}

}  // namespace

HttpClient::HttpClient() {
    InitTransferLibraryOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Each easy handle leaves the multi handle before it is freed, and the multi handle goes last.
    // Finishing the requests gives callers who still hold one an error instead of an endless wait.
    for (auto& [easy, request] : inFlight_) {
        curl_multi_remove_handle(Multi(multi_), static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
        request->Finish(0, "the HTTP client was shut down before the transfer finished");
    }
    inFlight_.clear();
    if (multi_ != nullptr) curl_multi_cleanup(Multi(multi_));
}

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url) {
    // curl may write up to CURL_ERROR_SIZE bytes into this buffer.
    static_assert(sizeof(HttpRequest::errorBuffer_) >= CURL_ERROR_SIZE);
    std::shared_ptr<HttpRequest> request(
        new HttpRequest(this, std::move(url), settings.maxBodyBytes));
    CURL* easy = multi_ != nullptr ? curl_easy_init() : nullptr;
    // Set-up failures also return a request, already finished with status 0, so callers have a
    // single path for errors.
    if (easy == nullptr) {
        request->Finish(0, "could not create an HTTP transfer");
        return request;
    }

    CURLcode code = CURLE_OK;
    // The first failing option sticks and the later ones are skipped. curl_easy_setopt is variadic
    // and converts nothing, so values must arrive in the type curl reads, hence 1L and the casts.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, request->url_.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_PROTOCOLS_STR, kAllowedSchemes);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedSchemes);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, settings.maxRedirects);
    set(CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
    set(CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, settings.lowSpeedSeconds);
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.requestDeadline.count()));
    // A declared length over the cap fails before any of the body is read.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    // No signals: the game may have other threads, and timeouts must not raise SIGALRM.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_WRITEFUNCTION, &HttpRequest::OnBodyBytes);
    set(CURLOPT_WRITEDATA, static_cast<void*>(request.get()));
    set(CURLOPT_ERRORBUFFER, request->errorBuffer_);
    if (code != CURLE_OK) {
        curl_easy_cleanup(easy);
        request->Finish(0,
                        std::string("could not set up the request: ") + curl_easy_strerror(code));
        return request;
    }
    request->startedAt_ = std::chrono::steady_clock::now();
    if (CURLMcode added = curl_multi_add_handle(Multi(multi_), easy); added != CURLM_OK) {
        curl_easy_cleanup(easy);
        request->Finish(0,
                        std::string("could not start the request: ") + curl_multi_strerror(added));
        return request;
    }
    // Filled in only once curl has accepted the handle, so the failure paths above leave no map
    // entry behind. The deadline is copied so that a later settings change cannot alter this
    // request's error text.
    request->deadline_ = settings.requestDeadline;
    request->easy_ = easy;
    inFlight_.emplace(easy, request.get());
    return request;
}

void HttpClient::Poll() {
    if (multi_ == nullptr || inFlight_.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        // Copied out now, as the message is no longer valid once its handle is removed from the
        // multi handle.
        const CURLcode result = message->data.result;
        auto found = inFlight_.find(easy);
        if (found == inFlight_.end()) continue;
        HttpRequest& request = *found->second;

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        // A 404 is still CURLE_OK here, as curl is not asked to fail on HTTP errors: it finishes
        // with its status and an empty error.
        if (result != CURLE_OK) {
            // The size cap comes first. Connect, low-speed and whole-request time-outs share one
            // curl code, so only one near the deadline is worded as such; the others fall through
            // to curl's own text.
            if (request.bodyTooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
                error = "the response body is larger than " +
                        std::to_string(request.maxBodyBytes_) + " bytes";
            } else if (result == CURLE_OPERATION_TIMEDOUT &&
                       NearDeadline(request.startedAt_, request.deadline_)) {
                error = "the request took longer than its deadline of " +
                        std::to_string(request.deadline_.count()) + " ms";
            } else if (request.errorBuffer_[0] != '\0') {
                error = request.errorBuffer_;
            } else {
                error = curl_easy_strerror(result);
            }
        }
        // The map entry and the handle go before Finish, so a finished request is no longer
        // tracked here. `request` outlives the erase because the map held only a pointer to it.
        inFlight_.erase(found);
        curl_multi_remove_handle(Multi(multi_), easy);
        curl_easy_cleanup(easy);
        request.Finish(status, std::move(error));
    }
}

void HttpClient::WaitAndPoll(std::chrono::milliseconds maxWait) {
    Poll();
    if (inFlight_.empty()) return;
    // Returns early on socket activity, so maxWait is an upper limit. The Poll before it gives new
    // transfers a chance to open the sockets waited on here.
    curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(maxWait.count()), nullptr);
    Poll();
}

void HttpClient::Abandon(HttpRequest& request) {
    auto* easy = static_cast<CURL*>(request.easy_);
    // A request without a handle has nothing to release. Finish is not called, so an abandoned
    // request gets no result.
    if (easy != nullptr) {
        inFlight_.erase(easy);
        curl_multi_remove_handle(Multi(multi_), easy);
        curl_easy_cleanup(easy);
    }
    // Cleared so that a second call cannot free the handle again.
    request.easy_ = nullptr;
    request.client_ = nullptr;
}

}  // namespace sd

#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/net/HttpRequest.h"

namespace sd {

// Limits applied to each request when it starts; changing them affects later requests only.
struct HttpSettings {
    std::size_t maxBodyBytes = 32u * 1024u * 1024u;  // bytes; a longer body fails the request
    long maxRedirects = 5;                           // redirects followed before failing
    long connectTimeoutSeconds = 20;                 // seconds to establish a connection
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds fails, so a server
    // that accepts and then goes silent does not leave the request pending for ever.
    long lowSpeedBytesPerSecond = 1;  // bytes per second
    long lowSpeedSeconds = 30;        // seconds
    // The whole request, redirects and body included, fails past this, so that a server
    // trickling just above the low-speed limit cannot keep it open for ever.
    std::chrono::milliseconds requestDeadline{60000};  // milliseconds
};

// HTTP GET requests on one multi-transfer handle, advanced by Poll from the frame loop.
// Single-threaded: every call comes from the same thread. Requests and the client may be
// destroyed in any order, also mid-flight.
class HttpClient {
public:
    HttpSettings settings;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client the frame loop polls.
    static HttpClient& Shared();

    // Starts a GET; only http and https URLs are fetched, and redirects stay within them.
    // A request that cannot even start comes back finished with a connection error.
    std::shared_ptr<HttpRequest> Get(std::string url);

    // Moves every transfer along as far as it can without waiting, and finishes those that
    // completed. Called once a frame.
    void Poll();

    // Blocks up to maxWait for network activity, then polls. For tools and tests that have
    // no frame loop; the frame loop itself never calls it.
    void WaitAndPoll(std::chrono::milliseconds maxWait);

    std::size_t PendingCount() const { return inFlight_.size(); }

private:
    friend class HttpRequest;
    void Abandon(HttpRequest& request);  // a request destroyed mid-flight

    void* multi_ = nullptr;
    std::unordered_map<void*, HttpRequest*> inFlight_;  // transfer handle -> its request
};

}  // namespace sd

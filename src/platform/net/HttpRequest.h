#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sd {

class HttpClient;

// One HTTP GET in flight or finished; filled in by HttpClient::Poll on the frame loop's thread.
class HttpRequest {
public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& Url() const { return url_; }
    bool IsDone() const { return done_; }
    // The transfer itself failed: no connection, reset, timed out, truncated, too large,
    // too many redirects, a scheme other than http or https, or the client went away.
    bool IsConnectionError() const { return done_ && !error_.empty(); }
    // The server answered with a status of 400 or above; the body is the server's error page.
    bool IsHttpError() const { return done_ && error_.empty() && status_ >= 400; }
    bool Succeeded() const { return done_ && error_.empty() && status_ < 400; }
    // Status of the last response after redirects; 0 while pending or when none arrived.
    long Status() const { return status_; }
    // Empty after a connection error, so that a partial body is never taken for a whole one.
    const std::vector<uint8_t>& Body() const { return body_; }
    // Moves the body out (Body() is empty afterwards), so that it can outlive the request.
    std::vector<uint8_t> TakeBody() { return std::move(body_); }
    // What went wrong, for the log: the transfer's failure, or "HTTP status N" for an HTTP
    // error; empty otherwise. Never holds the URL's path or query, which may be a caller's secret.
    std::string Error() const;

private:
    friend class HttpClient;
    HttpRequest(HttpClient* client, std::string url, std::size_t maxBodyBytes);

    static std::size_t OnBodyBytes(char* data, std::size_t size, std::size_t count, void* self);
    // Marks the request finished; a non-empty error makes it a connection error.
    void Finish(long status, std::string error);

    std::string url_;
    std::size_t maxBodyBytes_;
    HttpClient* client_ = nullptr;  // null once finished or when the client is gone
    void* easy_ = nullptr;          // the transfer's handle while in flight
    char errorBuffer_[256] = {};    // filled by the transfer library on failure
    bool bodyTooLarge_ = false;
    std::chrono::milliseconds deadline_{0};  // the whole-request deadline it started with
    std::chrono::steady_clock::time_point startedAt_;

    bool done_ = false;
    long status_ = 0;
    std::string error_;
    std::vector<uint8_t> body_;
};

}  // namespace sd

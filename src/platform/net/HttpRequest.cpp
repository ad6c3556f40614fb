/*
 * Collects the body of one GET and settles its outcome. The transfer feeds bytes to OnBodyBytes
 * until Finish records the status or error, after which Error and the accessors give the result.
 */
#include "platform/net/HttpRequest.h"

#include <algorithm>

#include "platform/net/HttpClient.h"

namespace sd {

HttpRequest::HttpRequest(HttpClient* client, std::string url, std::size_t maxBodyBytes)
    : url_(std::move(url)), maxBodyBytes_(maxBodyBytes), client_(client) {}

HttpRequest::~HttpRequest() {
    // Finish clears client_, so this runs only for a request destroyed before finishing.
    if (client_ != nullptr) client_->Abandon(*this);
}

std::string HttpRequest::Error() const {
    if (!done_) return {};
    if (!error_.empty()) return error_;
    if (status_ >= 400) return "HTTP status " + std::to_string(status_);
    return {};
}

std::size_t HttpRequest::OnBodyBytes(char* data, std::size_t size, std::size_t count, void* self) {
    auto& request = *static_cast<HttpRequest*>(self);
    const std::size_t bytes = size * count;
    std::vector<uint8_t>& body = request.body_;
    // The body never exceeds the cap, so the subtraction cannot wrap: with a cap of 100 and 90
    // held, 10 more bytes fit and 11 fail.
    if (bytes > request.maxBodyBytes_ - body.size()) {
        // Returning fewer bytes than offered aborts the transfer.
        request.bodyTooLarge_ = true;
        return 0;
    }
    const std::size_t needed = body.size() + bytes;
    if (needed > body.capacity()) {
        // Grow geometrically, but never past the cap, so an oversized body costs no more
        // memory than the cap itself.
        body.reserve(std::min(std::max(needed, body.capacity() * 2), request.maxBodyBytes_));
    }
    body.insert(body.end(), data, data + bytes);
    return bytes;
}

void HttpRequest::Finish(long status, std::string error) {
    done_ = true;
    status_ = status;
    error_ = std::move(error);
    client_ = nullptr;
    easy_ = nullptr;
    // An HTTP error status arrives with an empty error, so its page is kept.
    if (!error_.empty()) {
        body_.clear();
        body_.shrink_to_fit();
    }
}

}  // namespace sd

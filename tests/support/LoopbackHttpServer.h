#pragma once
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sd {

// What a test's handler sees of one request.
struct LoopbackRequest {
    std::string method;
    std::string target;   // path and query, as sent
    std::string headers;  // the raw header lines after the request line
};

// What the server answers; the fields beyond status, headers and body script the faults.
struct LoopbackResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Content-Length to declare; the body's size when unset. A larger value makes the
    // server close the connection in the middle of the body.
    std::optional<std::size_t> declaredLength;
    // false: no Content-Length at all; the body ends when the server closes the connection.
    bool sendContentLength = true;
    // Send nothing until the test calls Release() (or the server stops).
    bool holdUntilRelease = false;
    // Send nothing at all and keep the connection open until the server stops.
    bool silent = false;
    // Pause after every byte of the body: a server that trickles (1000 ms: 1 byte a second).
    int bytePauseMs = 0;  // milliseconds

    static LoopbackResponse Text(int status, std::string body) {
        LoopbackResponse response;
        response.status = status;
        response.body = std::move(body);
        return response;
    }
    static LoopbackResponse Redirect(std::string location, int status = 302) {
        LoopbackResponse response;
        response.status = status;
        response.headers.emplace_back("Location", std::move(location));
        return response;
    }
};

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one thread accepts, one thread per
// connection answers with what the handler returns, then closes. The handler runs on
// those threads, so whatever it touches must be safe to share.
class LoopbackHttpServer {
public:
    using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

    explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
        // Loopback traffic must never be sent to a proxy that the environment names.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        if (pipe(wakePipe_) != 0) throw std::runtime_error("loopback server: pipe failed");
        listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd_ < 0) throw std::runtime_error("loopback server: socket failed");
        int on = 1;
        setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address = LoopbackAddress(0);
        if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listenFd_, 64) != 0) {
            CloseAll();
            throw std::runtime_error("loopback server: bind or listen failed");
        }
        port_ = BoundPort(listenFd_);
        acceptThread_ = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        gate_.notify_all();
        // The pipe stays readable from now on, which wakes every poll() below.
        [[maybe_unused]] auto written = write(wakePipe_[1], "x", 1);
        if (acceptThread_.joinable()) acceptThread_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& thread : connections) thread.join();
        CloseAll();
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t Port() const { return port_; }
    std::string Url(std::string_view target = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
    }

    // Lets every held response go, now and from now on.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        gate_.notify_all();
    }

    // Requests whose header block arrived whole.
    int RequestCount() const { return requestCount_.load(); }
    std::vector<std::string> Targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }

    // A loopback port with nobody listening, for "connection refused".
    static uint16_t ClosedPort() {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = LoopbackAddress(0);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0) close(fd);
            throw std::runtime_error("loopback server: cannot find a free port");
        }
        uint16_t port = BoundPort(fd);
        close(fd);
        return port;
    }

private:
    static sockaddr_in LoopbackAddress(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    static uint16_t BoundPort(int fd) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    void CloseAll() {
        if (listenFd_ >= 0) close(listenFd_);
        listenFd_ = -1;
        for (int& fd : wakePipe_) {
            if (fd >= 0) close(fd);
            fd = -1;
        }
    }

    // Waits until fd is ready for `events` or the server stops; false when stopping.
    bool WaitFor(int fd, short events, int timeoutMs = -1) const {
        pollfd fds[2] = {{fd, events, 0}, {wakePipe_[0], POLLIN, 0}};
        for (;;) {
            int ready = poll(fds, 2, timeoutMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || (fds[1].revents & POLLIN) != 0) return false;
            return true;
        }
    }

    // Sleeps up to timeoutMs; true when the server stops meanwhile.
    bool Stopped(int timeoutMs) const {
        pollfd wake = {wakePipe_[0], POLLIN, 0};
        for (;;) {
            int ready = poll(&wake, 1, timeoutMs);
            if (ready < 0 && errno == EINTR) continue;
            return ready > 0;
        }
    }

    void AcceptLoop() {
        while (WaitFor(listenFd_, POLLIN)) {
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            if (stopping_) {
                close(fd);
                break;
            }
            connections_.emplace_back([this, fd] {
                Serve(fd);
                close(fd);
            });
        }
    }

    bool ReadRequest(int fd, LoopbackRequest& request) const {
        std::string received;
        char buffer[4096];
        while (received.find("\r\n\r\n") == std::string::npos) {
            if (received.size() > 64 * 1024 || !WaitFor(fd, POLLIN)) return false;
            ssize_t count = recv(fd, buffer, sizeof buffer, 0);
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (count <= 0) return false;
            received.append(buffer, static_cast<std::size_t>(count));
        }
        std::size_t lineEnd = received.find("\r\n");
        std::string line = received.substr(0, lineEnd);
        std::size_t firstSpace = line.find(' ');
        std::size_t secondSpace = line.find(' ', firstSpace + 1);
        if (firstSpace == std::string::npos || secondSpace == std::string::npos) return false;
        request.method = line.substr(0, firstSpace);
        request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        request.headers = received.substr(lineEnd + 2, received.find("\r\n\r\n") - lineEnd);
        return true;
    }

    bool SendAll(int fd, std::string_view data) const {
        while (!data.empty()) {
            if (!WaitFor(fd, POLLOUT)) return false;
            ssize_t count = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (count <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(count));
        }
        return true;
    }

    static const char* Reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 301:
                return "Moved Permanently";
            case 302:
                return "Found";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                return "Status";
        }
    }

    void Serve(int fd) {
        LoopbackRequest request;
        if (!ReadRequest(fd, request)) return;
        {
            std::lock_guard lock(mutex_);
            targets_.push_back(request.target);
        }
        ++requestCount_;
        LoopbackResponse response = handler_(request);

        if (response.silent || response.holdUntilRelease) {
            std::unique_lock lock(mutex_);
            gate_.wait(lock, [&] { return stopping_ || (released_ && !response.silent); });
            if (stopping_) return;
        }
        std::string head =
            "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
        for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
        if (response.sendContentLength) {
            head += "Content-Length: " +
                    std::to_string(response.declaredLength.value_or(response.body.size())) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        if (!SendAll(fd, head)) return;
        if (response.bytePauseMs > 0) {
            for (char byte : response.body) {
                if (!SendAll(fd, std::string_view(&byte, 1)) || Stopped(response.bytePauseMs))
                    return;
            }
        } else if (!SendAll(fd, response.body)) {
            return;
        }
        // Close gently: stop sending, then give the client a moment to read and hang up,
        // so that it sees the whole answer and not a reset.
        shutdown(fd, SHUT_WR);
        char buffer[512];
        while (WaitFor(fd, POLLIN, 2000) && recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }

    Handler handler_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    std::condition_variable gate_;
    bool stopping_ = false;
    bool released_ = false;
    std::vector<std::thread> connections_;
    std::vector<std::string> targets_;
    std::atomic<int> requestCount_{0};
};

}  // namespace sd

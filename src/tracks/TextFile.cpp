/*
 * Replaces a file in one step: the text goes to a temporary sibling, is flushed and closed, and
 * only then renamed over the target. Each failure after the file is created removes it again and
 * throws with the saved errno.
 */
#include "tracks/TextFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace sd {
namespace {
std::runtime_error Failure(const std::filesystem::path& path, const std::string& what, int error) {
    return std::runtime_error("cannot write '" + path.string() + "': " + what + ": " +
                              std::strerror(error));
}
}  // namespace

void WriteTextFileWhole(const std::filesystem::path& path, std::string_view text) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    // The process id separates programs and the counter separates calls within one, as in
    // "a.json.tmp-812-0". Staying in the same folder lets rename replace the target atomically.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw Failure(path, "cannot create a temporary file", errno);
    auto abandon = [&](const std::string& what) {
        // Saved first because close and unlink may overwrite errno.
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Failure(path, what, error);
    };
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            throw abandon("write failed");
        }
        // write may take only part of the text; the next pass continues from here.
        done += static_cast<std::size_t>(n);
    }
    // Without the flush before the rename, a crash could leave the new name on incomplete data.
    if (::fsync(fd) != 0) throw abandon("flush failed");
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw Failure(path, "close failed", error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw Failure(path, "cannot replace the file", error);
    }
}

}  // namespace sd

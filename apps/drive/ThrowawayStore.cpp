/*
 * Swaps a temporary preference store in for its lifetime. Instances may nest if they end in
 * reverse order, as each puts back the store it found.
 */
#include "drive/ThrowawayStore.h"

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>

#include <unistd.h>

namespace sd::drive {

// Process id, clock and counter keep folder names apart. The swap comes last, so an earlier throw
// leaves the current store in place.
ThrowawayStore::ThrowawayStore(const char* purpose) {
    static std::atomic<int> made{0};
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = (ec ? std::filesystem::path(".") : base) /
           ("steady-drive-" + std::string(purpose) + "-" + std::to_string(::getpid()) + "-" +
            std::to_string(stamp) + "-" + std::to_string(made++));
    std::filesystem::create_directories(dir_);
    previous_ = PreferenceStore::ExchangeCurrent(PreferenceStore::Open(dir_ / "prefs.sqlite"));
}

ThrowawayStore::~ThrowawayStore() {
    PreferenceStore::SetCurrent(std::move(previous_));
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace sd::drive

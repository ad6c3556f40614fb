#pragma once
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// What every tool of the game shares on its command line: exit codes, the bad-usage error and
// whole-number parsing.
namespace sd::cli {

// 0 done, 1 an error the tool reported, 2 bad usage (the message and a pointer to --help).
enum ExitCode : int { ExitOk = 0, ExitError = 1, ExitUsage = 2 };

// Bad usage: the tool prints the message with its usage and exits with ExitUsage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value that follows the option argv[i], moving i on to it; a UsageError when none follows.
inline std::string_view NextValue(int argc, char** argv, int& i) {
    if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
    return argv[++i];
}

// The whole text as a number of T: no sign for unsigned T, no spaces, no trailing characters,
// nothing out of T's range.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// ParseWhole, or a UsageError that says what `what` must be and what was given.
template <class T>
T ParseWholeOrThrow(std::string_view text, std::string_view what) {
    if (auto v = ParseWhole<T>(text)) return *v;
    throw UsageError(std::string(what) + " must be a whole number, got \"" + std::string(text) +
                     "\"");
}

}  // namespace sd::cli

#pragma once
#include <charconv>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What every tool of the game shares on its command line: exit codes, one option parser, one
// way to report bad usage, whole-number parsing and the program's name as it was run.
namespace sd::cli {

// 0 done, 1 an error the tool reported, 2 bad usage (the message and a pointer to --help).
enum ExitCode : int { ExitOk = 0, ExitError = 1, ExitUsage = 2 };

// Bad usage: the tool prints the message with a pointer to its --help and exits with ExitUsage.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name the program was run by (the last part of argv[0]): "steady-drive" as installed,
// "drive" in the build folder. `fallback` when argv[0] says nothing.
std::string ProgramName(const char* argv0, std::string_view fallback);

// The words after the program's name.
std::vector<std::string> Words(int argc, char** argv);

// `text` with each "{prog}" replaced by `program`: help texts name the program as it was run.
std::string WithProgram(std::string_view text, std::string_view program);

// One option a command takes: a flag (no value) or an option followed by `values` words.
struct Option {
    std::string_view name;
    int values = 0;
    std::string_view missing = "a value";  // "--out needs a value" when it is missing
};

// A command line split into its options and the words between them.
class Arguments {
public:
    // --help or -h was given (anywhere before "--"): the command shows its help and does
    // nothing else, whatever else is wrong with the line.
    bool Help() const { return help_; }
    bool Has(std::string_view option) const;
    // The first value of the option's last use.
    std::optional<std::string> Value(std::string_view option) const;
    // The values of each use of a repeatable option, in order.
    std::vector<std::vector<std::string>> Each(std::string_view option) const;
    const std::vector<std::string>& Positional() const { return positional_; }

private:
    friend Arguments Parse(std::span<const std::string>, std::span<const Option>, bool);
    struct Given {
        std::string name;
        std::vector<std::string> values;
    };
    bool help_ = false;
    std::vector<Given> given_;
    std::vector<std::string> positional_;
};

// Splits `words` by the options a command takes. "--" ends the options; "-" and a negative
// number ("-5") are words, not options. A UsageError for an unknown option, a missing value or
// (unless `positional`) any word that is not an option, unless --help was given too.
Arguments Parse(std::span<const std::string> words, std::span<const Option> options,
                bool positional = false);
inline Arguments Parse(std::span<const std::string> words, std::initializer_list<Option> options,
                       bool positional = false) {
    return Parse(words, std::span(options.begin(), options.size()), positional);
}

// Runs a command's body and ends it as every tool does: a UsageError prints
// "NAME: MESSAGE (see HELP --help)" on one line of `err` and gives ExitUsage; another error
// prints "NAME: MESSAGE" and gives ExitError. `help` defaults to `name`.
int Guard(std::string_view name, std::ostream& err, const std::function<int()>& body,
          std::string_view help = {});

// Reads one command's line: splits `words` by `options`, prints `help` on stdout for --help,
// and hands the rest to `read`, which takes the values (a UsageError for a bad one) and
// returns false when the command has nothing more to do (--version). The exit code when the
// command ends here (help, read's false, or bad usage reported on stderr as Guard does);
// nothing when it goes on.
std::optional<int> ReadCommandLine(std::string_view name, std::string_view help,
                                   std::span<const std::string> words,
                                   std::initializer_list<Option> options,
                                   const std::function<bool(const Arguments&)>& read,
                                   std::string_view helpCommand = {});

// One command of a tool that takes a command word first (xcry check, levelgen scenes).
struct Command {
    std::string_view name;
    std::function<int(std::span<const std::string> words)> run;
    // What "TOOL NAME --help" prints; empty: the tool's help.
    std::string help = {};
};

// The command named by the first word runs with the words after it, guarded as above. No word
// or an unknown one is bad usage; "--help", "-h" or "help" first prints the tool's help.
int RunCommand(std::string_view tool, std::string_view toolHelp, std::span<const std::string> words,
               std::span<const Command> commands, std::ostream& out, std::ostream& err);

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

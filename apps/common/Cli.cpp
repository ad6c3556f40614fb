/*
 * Splits command lines into options and words, and turns what a command throws into a message and
 * an exit code. RunCommand picks a command by its first word and runs it inside Guard;
 * ReadCommandLine puts Parse and the caller's reader inside the same Guard. Parse reports bad
 * usage by throwing UsageError, so a direct caller needs a Guard or a handler of its own further
 * up.
 */
#include "common/Cli.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace sd::cli {

// A null argv0, an empty one and one ending in '/' all leave an empty name and give the fallback;
// "build/drive" gives "drive".
std::string ProgramName(const char* argv0, std::string_view fallback) {
    const std::string_view path = argv0 ? argv0 : "";
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(name.empty() ? fallback : name);
}

// The test also covers argc 0, where argv + 1 would lie past argv + argc.
std::vector<std::string> Words(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

std::string WithProgram(std::string_view text, std::string_view program) {
    constexpr std::string_view kMark = "{prog}";
    std::string result;
    for (size_t at = 0;;) {
        const size_t next = text.find(kMark, at);
        // With no further mark, next is npos and the huge length is cut to the end of text by
        // substr, so the tail is added before the return. "run {prog} now" with "drive" adds "run
        // ", "drive", " now".
        result += text.substr(at, next - at);
        if (next == std::string_view::npos) return result;
        result += program;
        at = next + kMark.size();
    }
}

bool Arguments::Has(std::string_view option) const {
    return std::any_of(given_.begin(), given_.end(),
                       [&](const Given& g) { return g.name == option; });
}

std::optional<std::string> Arguments::Value(std::string_view option) const {
    // Searched from the back, so "--out a --out b" gives "b". A flag has no values and yields
    // nullopt even when given; ask Has() for flags.
    for (auto it = given_.rbegin(); it != given_.rend(); ++it)
        if (it->name == option && !it->values.empty()) return it->values.front();
    return std::nullopt;
}

std::vector<std::vector<std::string>> Arguments::Each(std::string_view option) const {
    std::vector<std::vector<std::string>> each;
    for (const Given& g : given_)
        if (g.name == option) each.push_back(g.values);
    return each;
}

namespace {

// Looks at the characters only: "-5" and "-0.25" pass, "-" is too short and "-5x" has a letter.
bool IsNegativeNumber(std::string_view word) {
    return word.size() > 1 && word[0] == '-' &&
           word.find_first_not_of("0123456789.", 1) == std::string_view::npos;
}

}  // namespace

Arguments Parse(std::span<const std::string> words, std::span<const Option> options,
                bool positional) {
    Arguments result;
    // The first fault is reported, after the whole line is read: --help anywhere wins over it.
    std::optional<std::string> fault;
    auto note = [&](std::string message) {
        if (!fault) fault = std::move(message);
    };
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // After "--" this is false for the remaining words, so even "--strict" becomes positional
        // there.
        const bool looksLikeOption =
            !optionsEnded && word.size() > 1 && word[0] == '-' && !IsNegativeNumber(word);
        if (!looksLikeOption) {
            if (!positional) note("unexpected argument '" + word + "'");
            result.positional_.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            result.help_ = true;
            continue;
        }
        const Option* option = nullptr;
        for (const Option& o : options)
            if (o.name == word) option = &o;
        if (!option) {
            note("unknown option '" + word + "'");
            continue;
        }
        Arguments::Given given{word, {}};
        // The option needs its values after index i: for "--ad FS a.png" with three values, 0 + 3
        // >= 3 is a fault. Reading stops because what is left cannot be told apart as values or
        // options.
        if (i + option->values >= words.size()) {
            note(word + " needs " + std::string(option->missing));
            break;
        }
        // Values are taken as they stand, even with a leading dash, and i moves along so the outer
        // loop resumes after them.
        for (int k = 0; k < option->values; ++k) given.values.push_back(words[++i]);
        // "drive --replay --help" asks for the help; no file is named "--help".
        for (const std::string& value : given.values)
            result.help_ = result.help_ || value == "--help" || value == "-h";
        result.given_.push_back(std::move(given));
    }
    if (fault && !result.help_) throw UsageError(*fault);
    return result;
}

int Guard(std::string_view name, std::ostream& err, const std::function<int()>& body,
          std::string_view help) {
    try {
        // UsageError must be caught before std::exception, its base; the other way round bad usage
        // would end with ExitError.
        return body();
    } catch (const UsageError& e) {
        err << name << ": " << e.what() << " (see " << (help.empty() ? name : help) << " --help)\n";
        return ExitUsage;
    } catch (const std::exception& e) {
        err << name << ": " << e.what() << "\n";
        return ExitError;
    }
}

std::optional<int> ReadCommandLine(std::string_view name, std::string_view help,
                                   std::span<const std::string> words,
                                   std::initializer_list<Option> options,
                                   const std::function<bool(const Arguments&)>& read,
                                   std::string_view helpCommand) {
    bool goOn = false;
    const int code = Guard(
        name, std::cerr,
        [&] {
            const Arguments a = Parse(words, options);
            if (a.Help())
                std::cout << help;
            else
                goOn = read(a);
            return ExitOk;
        },
        helpCommand);
    // goOn stays false after help or a throw, so nullopt means that the line was read and read()
    // agreed to go on.
    if (code == ExitOk && goOn) return std::nullopt;
    return code;
}

int RunCommand(std::string_view tool, std::string_view toolHelp, std::span<const std::string> words,
               std::span<const Command> commands, std::ostream& out, std::ostream& err) {
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h" || words[0] == "help")) {
        out << toolHelp;
        return ExitOk;
    }
    const Command* command = nullptr;
    for (const Command& c : commands)
        if (!words.empty() && c.name == words[0]) command = &c;
    if (!command) {
        return Guard(tool, err, [&]() -> int {
            if (words.empty()) throw UsageError("a command is needed");
            throw UsageError("unknown command '" + words[0] + "'");
        });
    }
    const std::span<const std::string> rest = words.subspan(1);
    // Help is looked for before the command runs, so it works even when other words are wrong. The
    // scan stops at "--" as Parse does: "decrypt -- --help" treats "--help" as a text.
    for (const std::string& word : rest) {
        if (word == "--") break;
        if (word == "--help" || word == "-h") {
            out << (command->help.empty() ? std::string(toolHelp) : command->help);
            return ExitOk;
        }
    }
    const std::string name = std::string(tool) + " " + std::string(command->name);
    // A command without its own help points the user to the tool's help instead.
    return Guard(
        name, err, [&] { return command->run(rest); },
        command->help.empty() ? tool : std::string_view(name));
}

}  // namespace sd::cli

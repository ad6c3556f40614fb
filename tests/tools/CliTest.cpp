/*
 * Tests the command-line helpers: the parser, Guard with its exit codes, the program-name helpers
 * and the choice of a command by its word. The parser tests feed plain word lists through one
 * shared option table. Usage errors come back as text, so a table of cases can compare them. The
 * Guard and command tests write to string streams, which pins exit codes and messages to the
 * letter.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Cli.h"

namespace sd::cli {
namespace {

// The number is how many values an option takes, and the last text names them in the error: a bare
// --out gives "--out needs a folder", while --tap, which has no such text, gives "--tap needs a
// value".
const std::initializer_list<Option> kOptions = {
    {"--check"}, {"--out", 1, "a folder"}, {"--tap", 1}, {"--ad", 3, "TYPE PNG ID"}};

Arguments ParseWords(std::vector<std::string> words, bool positional = true) {
    return Parse(words, kOptions, positional);
}

// Gives the error text of a bad command line. Words that parse give "(accepted)", so a case that
// should have failed shows up as a readable mismatch.
std::string UsageMessage(std::vector<std::string> words, bool positional = true) {
    try {
        ParseWords(words, positional);
    } catch (const UsageError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(CliTest, SplitsFlagsValuesRepeatsAndWords) {
    const Arguments a = ParseWords(
        {"one", "--tap", "A", "--out", "x", "--check", "--tap", "B", "--out", "y", "-5", "-"});
    EXPECT_TRUE(a.Has("--check"));
    EXPECT_EQ(a.Value("--out"), "y") << "the last use of an option holds";
    EXPECT_EQ(a.Each("--tap"), (std::vector<std::vector<std::string>>{{"A"}, {"B"}}));
    EXPECT_EQ(a.Positional(), (std::vector<std::string>{"one", "-5", "-"}))
        << "a negative number and '-' are words";
    EXPECT_FALSE(a.Help());

    // The -- ends the options and is dropped itself: only --check is left as a word.
    const Arguments ads = ParseWords({"--ad", "FS", "a.png", "com.a", "--", "--check"});
    EXPECT_EQ(ads.Each("--ad"), (std::vector<std::vector<std::string>>{{"FS", "a.png", "com.a"}}));
    EXPECT_FALSE(ads.Has("--check")) << "after -- every word is a word";
    EXPECT_EQ(ads.Positional(), std::vector<std::string>{"--check"});
    EXPECT_EQ(ParseWords({"--out", "-7"}).Value("--out"), "-7") << "a value may start with -";
}

TEST(CliTest, BadUsageSaysWhatIsWrongUnlessHelpIsAsked) {
    struct Case {
        std::vector<std::string> words;
        bool positional;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, true, "unknown option '--bogus'"},
        {{"-x"}, true, "unknown option '-x'"},
        {{"--out"}, true, "--out needs a folder"},
        {{"--tap"}, true, "--tap needs a value"},
        {{"--ad", "FS", "a.png"}, true, "--ad needs TYPE PNG ID"},
        {{"stray"}, false, "unexpected argument 'stray'"},
        {{"--bogus", "--out"}, true, "unknown option '--bogus'"},  // the first fault
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        EXPECT_EQ(UsageMessage(c.words, c.positional), c.message);
        std::vector<std::string> withHelp = c.words;
        // Help goes in front of the faulty words and must win over each fault in the table, a
        // stray word included.
        withHelp.insert(withHelp.begin(), "-h");
        EXPECT_TRUE(ParseWords(withHelp, c.positional).Help());
    }
    EXPECT_TRUE(ParseWords({"--out", "--help"}).Help()) << "no folder is named --help";
}

TEST(CliTest, GuardEndsEveryToolAlike) {
    std::ostringstream err;
    // The lambda only throws, so it must name its return type: without it the type would be void.
    EXPECT_EQ(Guard("tool cmd", err, []() -> int { throw UsageError("--x needs a value"); }),
              ExitUsage);
    EXPECT_EQ(err.str(), "tool cmd: --x needs a value (see tool cmd --help)\n");
    err.str("");
    // An error other than bad usage gets the other exit code and no pointer to --help.
    EXPECT_EQ(Guard("tool cmd", err, []() -> int { throw std::runtime_error("disk full"); }),
              ExitError);
    EXPECT_EQ(err.str(), "tool cmd: disk full\n");
    EXPECT_EQ(Guard("tool", err, [] { return 7; }), 7);

    EXPECT_EQ(ProgramName("/usr/games/steady-drive", "drive"), "steady-drive");
    EXPECT_EQ(ProgramName(nullptr, "drive"), "drive");
    EXPECT_EQ(WithProgram("usage: {prog} x ({prog} --help)", "sd"), "usage: sd x (sd --help)");
}

TEST(CliTest, CommandsRunByTheirWordAndShareTheHelp) {
    std::ostringstream out, err;
    std::vector<std::string> seen;
    // The first command has no help text of its own, so its --help prints the tool's; the second
    // brings its own.
    const Command commands[] = {
        {"build",
         [&](std::span<const std::string> w) {
             seen.assign(w.begin(), w.end());
             return 0;
         }},
        {"own", [](std::span<const std::string>) -> int { throw UsageError("bad"); },
         "own help\n"}};
    // Both streams are emptied first, so each check sees the output of one run only.
    auto run = [&](std::vector<std::string> words) {
        out.str("");
        err.str("");
        return RunCommand("tool", "tool help\n", words, commands, out, err);
    };
    EXPECT_EQ(run({"build", "a", "--x"}), 0);
    // The command's own word is taken off, and --x reaches it unparsed.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "--x"}));
    EXPECT_EQ(run({}), ExitUsage);
    EXPECT_EQ(err.str(), "tool: a command is needed (see tool --help)\n");
    EXPECT_EQ(run({"nope"}), ExitUsage);
    EXPECT_EQ(err.str(), "tool: unknown command 'nope' (see tool --help)\n");
    EXPECT_EQ(run({"help"}), 0);
    EXPECT_EQ(out.str(), "tool help\n");
    EXPECT_EQ(run({"build", "x", "--help"}), 0);
    EXPECT_EQ(out.str(), "tool help\n");
    EXPECT_EQ(run({"own", "-h"}), 0);
    EXPECT_EQ(out.str(), "own help\n");
    EXPECT_EQ(run({"own"}), ExitUsage);
    // The command's word joins the program name, both in front of the message and in the hint.
    EXPECT_EQ(err.str(), "tool own: bad (see tool own --help)\n");
}

}  // namespace
}  // namespace sd::cli

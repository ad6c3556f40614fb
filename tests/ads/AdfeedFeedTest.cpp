// adfeed make then adfeed read, from a file and over HTTP from a loopback server.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/LoopbackHttpServer.h"

// Runs the adfeed program as a child process and checks its exit code and both output streams.
// RunAdfeed builds the arguments and a filtered copy of this process's environment, waits for the
// child and returns what it wrote. The fixture gives each test its own directory with a pass
// phrase file, and MakeFeed writes the feed there, so a test that reads that feed has to call
// MakeFeed first.
extern char** environ;

namespace sd {
namespace {

struct ToolRun {
    // Stays -1 when the program could not be started or was ended by a signal, which keeps those
    // apart from its own codes 0, 1 and 2.
    int exitCode = -1;
    std::string out, err;
};

// Runs adfeed without a shell and without the pass phrase of the environment; its output goes
// to files in `dir`, read once it has ended.
ToolRun RunAdfeed(std::vector<std::string> args, const std::filesystem::path& dir) {
    // The names are the same for every run in a directory, so each run truncates the previous
    // output; the returned strings are what lasts.
    const std::filesystem::path outPath = dir / "stdout", errPath = dir / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    args.insert(args.begin(), SD_ADFEED_PATH);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so the list must be complete before this loop
    // and unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Goes by prefix, so the child can get the phrase only from its arguments. Without this,
        // the case that expects a failure for want of a phrase would depend on the machine.
        if (!entry.starts_with("SD_AD_PASS_PHRASE")) env.push_back(entry);
    }
    std::vector<char*> envp;
    // A separate loop is needed: while env still grows, its strings can move, and pointers taken
    // earlier would dangle.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run;
    // posix_spawn does not search PATH, so the first argument must be a real path. It returns an
    // error number on failure, and pid means something only after 0.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // Because the output goes to files and not pipes, waiting before reading cannot hang on a
        // full pipe.
        waitpid(pid, &status, 0);
        // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream out(outPath), err(errPath);
    run.out.assign(std::istreambuf_iterator<char>(out), {});
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    return run;
}

class AdfeedFeedTest : public ::testing::Test {
protected:
    AdfeedFeedTest() {
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("adfeed-feed-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a child opens it.
        std::ofstream(dir / "pass-phrase") << "TOOL#PHRASE@0123456789$*&ABCDEF\n";
    }
    ~AdfeedFeedTest() override { std::filesystem::remove_all(dir); }

    std::string Data(const char* name) const { return std::string(SD_ADS_TEST_DATA) + "/" + name; }
    std::string PassPhraseFile() const { return (dir / "pass-phrase").string(); }
    ToolRun Run(std::vector<std::string> args) const { return RunAdfeed(std::move(args), dir); }
    // Returns the run instead of checking it, so callers must test the exit code before they use
    // the feed. The order of the ads is the order of the lines in kReadBack.
    ToolRun MakeFeed() const {
        return Run({"make", "--pass-phrase-file", PassPhraseFile(), "--out", Feed(), "--ad", "FS",
                    Data("full-36x64.png"), "com.promo.full", "--ad", "BN",
                    Data("banner-25x35.png"), "com.promo.banner", "--ad", "icon",
                    Data("icon-20x20.png"), "com.promo.icon"});
    }
    std::string Feed() const { return (dir / "feed.txt").string(); }
    std::string FeedText() const {
        std::ifstream in(Feed(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir;
};

// One line per ad with type, id, link and image size, then a last line with the outcome.
constexpr const char* kReadBack =
    "FullScreen com.promo.full https://play.google.com/store/apps/details?id=com.promo.full 36x64\n"
    "Banner250x350 com.promo.banner https://play.google.com/store/apps/details?id=com.promo.banner "
    "25x35\n"
    "Icon200x200 com.promo.icon https://play.google.com/store/apps/details?id=com.promo.icon "
    "20x20\n"
    "fetched\n";

TEST_F(AdfeedFeedTest, MakeThenReadRoundTripsEveryKind) {
    const ToolRun made = MakeFeed();
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ToolRun read = Run({"read", "--pass-phrase-file", PassPhraseFile(), Feed()});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, kReadBack);
    EXPECT_EQ(FeedText().find("TOOL#PHRASE"), std::string::npos);
    EXPECT_EQ(FeedText().find("com.promo"), std::string::npos);  // bundle ids travel encrypted
}

TEST_F(AdfeedFeedTest, ReadFetchesOverHttpWithTheGameClient) {
    ASSERT_EQ(MakeFeed().exitCode, 0);
    const std::string feed = FeedText();
    // The handler holds the feed text by reference, so the text is declared before the server and
    // outlives it.
    LoopbackHttpServer server([&](const LoopbackRequest& request) {
        return request.target == "/feed" ? LoopbackResponse::Text(200, feed)
                                         : LoopbackResponse::Text(404, "no");
    });
    const ToolRun read = Run({"read", "--pass-phrase-file", PassPhraseFile(), server.Url("/feed")});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, kReadBack);

    const ToolRun missing =
        Run({"read", "--pass-phrase-file", PassPhraseFile(), server.Url("/gone")});
    EXPECT_EQ(missing.exitCode, 1);
    // A reply that could not be fetched ends in "failed", with the HTTP status on stderr, while
    // standard output holds only the outcome.
    EXPECT_EQ(missing.out, "failed\n");
    EXPECT_NE(missing.err.find("404"), std::string::npos) << missing.err;
}

// Here the text arrives but is malformed, and the outcome is "waiting" and not "failed". "1--2"
// splits into 1, an empty piece and 2, hence byte 2 in the message.
TEST_F(AdfeedFeedTest, ReadReportsWaitingAndWhy) {
    std::ofstream(dir / "bad.txt") << "[{head}]#BN[{/head}][{bits}]1--2[{/bits}]";
    const ToolRun read =
        Run({"read", "--pass-phrase-file", PassPhraseFile(), (dir / "bad.txt").string()});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.out, "waiting\n");
    EXPECT_NE(read.err.find("ad item 1: image byte 2 is empty"), std::string::npos) << read.err;
}

// Code 2 stands for a wrong command line and code 1 for a correct one whose work fails. A bad type
// gives 2 even though no pass phrase is supplied, so the command line is judged first.
TEST_F(AdfeedFeedTest, BadInputAndUsage) {
    std::ofstream(dir / "not.png") << "not a png";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"make", "--pass-phrase-file", PassPhraseFile(), "--out", Feed()}, 2},  // no --ad
        {{"make", "--pass-phrase-file", PassPhraseFile(), "--ad", "FS", "x.png", "id"},
         2},                                                                            // no --out
        {{"make", "--out", Feed(), "--ad", "XX", Data("icon-20x20.png"), "com.a"}, 2},  // bad TYPE
        {{"make", "--out", Feed(), "--ad", "FS", Data("icon-20x20.png")}, 2},  // short --ad
        {{"make", "--pass-phrase-file", PassPhraseFile(), "--out", Feed(), "--ad", "FS",
          (dir / "not.png").string(), "com.a"},
         1},  // no PNG
        {{"make", "--pass-phrase-file", PassPhraseFile(), "--out", Feed(), "--ad", "FS",
          Data("icon-20x20.png"), "com.a;rm -rf"},
         1},  // unsafe id
        {{"make", "--out", Feed(), "--ad", "FS", Data("icon-20x20.png"), "com.a"},
         1},  // no pass phrase
        {{"read"}, 2},
        {{"read", (dir / "missing.txt").string()}, 1},
        {{"read", "http://127.0.0.1:9/feed"}, 1},  // fetching needs the pass phrase
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Checked for every case, since error output is where a phrase could slip out.
        EXPECT_EQ(run.out.find("TOOL#PHRASE"), std::string::npos);
        EXPECT_EQ(run.err.find("TOOL#PHRASE"), std::string::npos);
    }
}

}  // namespace
}  // namespace sd

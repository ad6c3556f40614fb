/*
 * Exercises the link, settings and network calls of AppServices, whose static functions answer for
 * the engine currently alive. The fixture gives each test its own engine, so an opener, platform
 * or identifier set in one test is gone in the next, and its log capture lets a test check
 * refusals that return only false. Links are judged first and then recorded, so the list of opened
 * links shows what got through. The last settings test leaves the fixture out because it needs a
 * moment with no engine at all.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/app/AppServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sd {
namespace {

class AppServicesTest : public ::testing::Test {
protected:
    // The stderr switch outlives the test, so the destructor has to turn it back on.
    AppServicesTest() { Log::SetStderrEnabled(false); }
    ~AppServicesTest() override { Log::SetStderrEnabled(true); }

    Engine engine;
    LogCapture log;
};

TEST_F(AppServicesTest, OnlyPlainHttpsAndMarketLinksOpen) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.steadydrive.game", true},
        {"market://details?id=com.steadydrive.game", true},
        {"HTTPS://example.com/a", true},  // schemes are case-insensitive
        {"http://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://details#Intent;end", false},
        {"https:", false},  // names nothing
        {"https://", false},
        {"", false},
        {"example.com/https://x", false},
        {"https://example.com/;rm -rf ~", false},           // shell separator and spaces
        {"https://example.com/?id=a|touch /tmp/x", false},  // pipe
        {"https://example.com/$(touch /tmp/x)", false},     // command substitution
        {"https://example.com/`id`", false},                // backquotes
        {"https://example.com/?id=a&b=c", false},           // background operator
        {"https://example.com/'quoted'", false},
        {"https://example.com/a\nb", false},      // control character
        {"https://example.com/\xC3\xA9", false},  // raw non-ASCII (write it as %C3%A9)
        {"https://example.com/%C3%A9", true},
        {"market://details?id=com.example.app-1_b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AppServices::OpenUrl(c.url), c.opens);
    }
    // 20 characters of prefix and 3000 of path: each character is acceptable, so only the length
    // can refuse it.
    const std::string tooLong = "https://example.com/" + std::string(3000, 'a');
    EXPECT_FALSE(AppServices::OpenUrl(tooLong));

    // Only the accepted links were recorded, in order; refusals were logged as warnings.
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.opens) expected.emplace_back(c.url);
    EXPECT_EQ(AppServices::OpenedUrls(), expected);
    // 21 cases less the 5 that open leaves 16 refusals, and the overlong link makes 17 warnings,
    // one for each refusal.
    EXPECT_EQ(log.Count(LogLevel::Warning),
              static_cast<int>(std::size(cases) - expected.size() + 1));
    // The newline reaches the log as the four characters \x0a, so a link cannot break a log line
    // in two; the b after it is the link's own last letter.
    EXPECT_TRUE(
        log.Contains("refused to open link 'https://example.com/a\\x0ab'", LogLevel::Warning));
}

TEST_F(AppServicesTest, RefusedLinksRunNothingEvenWithTheSystemOpener) {
    // With the system opener on, a refused link must not reach the spawn; the accepted one is
    // not tried here (no desktop in tests), so only the refusals are exercised.
    AppServices::SetOpener(LinkOpener::System);
    // A shell would expand ${IFS} to whitespace, so this link carries a separator without
    // containing a literal space.
    EXPECT_FALSE(AppServices::OpenUrl("https://x.example/;touch${IFS}/tmp/sd-pwned"));
    EXPECT_FALSE(AppServices::OpenUrl("file:///bin/sh"));
    EXPECT_TRUE(AppServices::OpenedUrls().empty());
    EXPECT_FALSE(log.Contains("xdg-open"));
}

TEST_F(AppServicesTest, LinksReachThePlayerOnlyWhereSomethingOpensThem) {
    EXPECT_TRUE(AppServices::CanOpenLinks());  // the recording opener of tests
    AppServices::SetOpener(LinkOpener::System);
    const std::string folder = ::testing::TempDir() + "sd-opener";
    std::filesystem::create_directories(folder);
    const std::string opener = folder + "/xdg-open";
    // A file left by an interrupted run would make the next check find an opener.
    std::filesystem::remove(opener);
    // Neither a missing folder nor the empty entry after the last colon counts as a find.
    EXPECT_FALSE(AppServices::HasDesktopOpener(folder + ":/nonexistent:"));
    std::ofstream(opener) << "#!/bin/sh\n";
    // A new stream creates the file without execute permission; this adds it for the owner.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    EXPECT_TRUE(AppServices::HasDesktopOpener("/nonexistent:" + folder));
    EXPECT_FALSE(AppServices::HasDesktopOpener(""));
    std::filesystem::remove_all(folder);
    // The opener is still System here, so the answer comes from the platform and not from the
    // recording opener.
    AppServices::SetPlatform(RunningPlatform::Android);  // the phone's store opens them
    EXPECT_TRUE(AppServices::CanOpenLinks());
}

TEST_F(AppServicesTest, SettingsHaveDefaultsAndStartFreshWithEveryEngine) {
    EXPECT_EQ(AppServices::AppIdentifier(), "com.steadydrive.game");
    EXPECT_EQ(AppServices::Platform(), RunningPlatform::Desktop);
    EXPECT_EQ(AppServices::Opener(), LinkOpener::Record);
    EXPECT_FALSE(AppServices::QuitRequested());

    AppServices::SetAppIdentifier("com.example.other");
    AppServices::SetPlatform(RunningPlatform::Android);
    AppServices::Quit();
    EXPECT_TRUE(AppServices::QuitRequested());
    EXPECT_TRUE(log.Contains("quit requested", LogLevel::Info));
    {
        // While this second engine lives, the calls answer for it; when the block ends they return
        // to the fixture's engine, whose changed identifier is still there.
        Engine next;
        EXPECT_EQ(AppServices::AppIdentifier(), "com.steadydrive.game");
        EXPECT_EQ(AppServices::Platform(), RunningPlatform::Desktop);
        EXPECT_FALSE(AppServices::QuitRequested());
    }
    EXPECT_EQ(AppServices::AppIdentifier(), "com.example.other");
}

TEST(AppSettingsTest, SettingsMadeBeforeTheEngineCarryIntoIt) {
    AppServices::SetAppIdentifier("com.example.early");  // no engine runs yet
    {
        Engine engine;
        EXPECT_EQ(AppServices::AppIdentifier(), "com.example.early");
        AppServices::SetAppIdentifier("com.example.inside");
    }
    EXPECT_EQ(AppServices::AppIdentifier(), "com.example.early");  // the engine kept its own
    // A value set with no engine alive seeds each later one, so leaving it would break the default
    // checks of tests run afterwards in this process.
    AppServices::SetAppIdentifier("com.steadydrive.game");         // leave the default for others
}

TEST_F(AppServicesTest, ReachabilityFollowsTheInjectedValue) {
    for (NetworkReachability r :
         {NetworkReachability::NotReachable, NetworkReachability::ViaCarrierData,
          NetworkReachability::ViaLocalArea}) {
        SCOPED_TRACE(ToString(r));
        AppServices::SetReachabilityOverride(r);
        EXPECT_EQ(AppServices::Reachability(), r);
    }
    // Without an override the real probe answers. Comparing two probe results holds whether or not
    // the test machine has a network.
    AppServices::SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(AppServices::Reachability(), AppServices::ProbeDesktopReachability());
    EXPECT_NE(AppServices::ProbeDesktopReachability(), NetworkReachability::ViaCarrierData);
}

}  // namespace
}  // namespace sd

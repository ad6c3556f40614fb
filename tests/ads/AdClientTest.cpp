// The ad client against a loopback feed server: its state per fault, how views register,
// the full-screen hand-off and countdown, and the single instance across scenes.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/AppServices.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpPollSystem.h"

#include "support/FeedTestSupport.h"

namespace sd {
namespace {

using test::AddView;
using test::ClientParts;
using test::TestAd;

// What the tests can tell from the client's flags. Waiting covers more than a pending request: a
// reply that was read completely but held no usable ad also ends here, because neither flag is
// set.
enum class State { Waiting, Failed, Fetched };

// The error flag is tested first, so it wins over adFetched when both are set. Waiting is what
// remains when neither is.
State StateOf(const NewAd& client) {
    if (client.isError) return State::Failed;
    return client.adFetched ? State::Fetched : State::Waiting;
}

// Gives a failed comparison a readable word. Callers wrap one side in std::string so that the text
// is compared and not two char pointers.
const char* Name(State s) {
    return s == State::Waiting ? "waiting" : s == State::Failed ? "failed" : "fetched";
}

// The number in each entry is the width of its test image. All four differ, so the width of the
// shown texture tells which ad a view got. The banner kind appears twice, at positions 1 and 3, to
// check that a view receives all ads of its kind in feed order. Tests also index single entries,
// so the order matters.
const std::vector<TestAd> kFeed = {{AdTypes::FullScreen, 30, "com.promo.full"},
                                   {AdTypes::Banner250x350, 25, "com.promo.banner1"},
                                   {AdTypes::Icon200x200, 20, "com.promo.icon"},
                                   {AdTypes::Banner250x350, 26, "com.promo.banner2"}};

class AdClientTest : public test::FeedServerTest {
public:
    // Loads a menu scene with the client and a banner view; `fileUrl` defaults to the server's
    // feed.
    void LoadMenu(std::string fileUrl = "") {
        // An empty address means the caller did not replace it, which is how most fault cases
        // select the loopback server.
        if (fileUrl.empty()) fileUrl = EncryptedFeedUrl();
        engine.SetBuildList({{"Menu",
                              [this, fileUrl](Scene& s) {
                                  // The builder captures the address by value, since it is a
                                  // parameter of LoadMenu while the build list is handed to the
                                  // engine. The pointers in parts and banner are set when this
                                  // runs, so tests read them only after LoadMenu.
                                  parts = test::BuildClient(s, fileUrl);
                                  banner = &AddView(s, AdTypes::Banner250x350, "Banner");
                              }},
                             {"Level", [this](Scene& s) {
                                  // Runs only when a test loads scene 1. This client's parts go
                                  // into a separate member so that parts keeps pointing at the
                                  // first client.
                                  second = test::BuildClient(s, EncryptedFeedUrl());
                                  icon = &AddView(s, AdTypes::Icon200x200, "Icon");
                              }}});
        engine.LoadSceneNow(0);
    }
    // Waits for the end of reading, not just for the end of the transfer: requestDone is still
    // false while readingReply is true. The result is false if the condition was not reached, so
    // callers assert it.
    bool AwaitReply() {
        return StepUntil([this] { return parts.client->requestDone; });
    }
    // Follows the image to its sprite and texture without checks, so the view must already be
    // showing an ad.
    static int Width(const NewA& view) { return view.UiImage->sprite->texture->Width(); }

    // Filled by the Menu and the Level scene in that order. In the test that loads Level the
    // second client destroys itself, so its pointer must not be followed there.
    ClientParts parts, second;
    NewA* banner = nullptr;
    NewA* icon = nullptr;
};

// ---- the client's state per fault of the request ----

struct FaultCase {
    // Describes the case and also becomes the test's name, so it must stay unique after everything
    // but letters and digits is turned into an underscore.
    const char* what;
    // Prepares the server and may replace the address. If it leaves fileUrl empty, the client asks
    // the loopback server.
    std::function<void(AdClientTest&, std::string& fileUrl)> arrange;
    State expected;
};

// Restores the shared client's body cap, which one case lowers.
struct BodyCapGuard {
    // Saved at construction and put back by the destructor, which also runs when a failed ASSERT
    // leaves the test early. Otherwise the lowered cap would reach later tests through the shared
    // client.
    std::size_t saved = HttpClient::Shared().settings.maxBodyBytes;
    ~BodyCapGuard() { HttpClient::Shared().settings.maxBodyBytes = saved; }
};

class AdClientFaultTest : public AdClientTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AdClientFaultTest, EndsInTheStateOfTheTable) {
    const FaultCase& c = GetParam();
    BodyCapGuard cap;
    std::string fileUrl;
    // Must come before LoadMenu: the address is fixed when the scene is built, and the server's
    // answer has to be in place before the client asks.
    c.arrange(*this, fileUrl);
    LoadMenu(fileUrl);
    ASSERT_TRUE(AwaitReply()) << "the request never completed";
    engine.StepFrames(2);
    const State state = StateOf(*parts.client);
    EXPECT_EQ(Name(state), std::string(Name(c.expected))) << parts.client->failureText;

    // What a registering view gets and what a full-screen show does, per state.
    Step(banner->refreshRate);
    // A waiting view stays active and keeps its repeating attempt, so that later ads can still
    // reach it. After a failure the view switches its entity off instead.
    switch (c.expected) {
        case State::Fetched:
            EXPECT_TRUE(banner->isRegistered);
            EXPECT_TRUE(banner->GetEntity().ActiveSelf());
            break;
        case State::Waiting:
            EXPECT_FALSE(banner->isRegistered);
            EXPECT_TRUE(banner->GetEntity().ActiveSelf());
            EXPECT_TRUE(banner->IsCallPending("RegisterThis"));
            break;
        case State::Failed:
            EXPECT_FALSE(banner->isRegistered);
            EXPECT_FALSE(banner->GetEntity().ActiveSelf());
            break;
    }
    // Switched on beforehand so that the check below proves something: without ads ShowFullScreen
    // has to turn the canvas off, not merely leave it as it was.
    parts.canvas->SetEnabled(true);
    parts.client->ShowFullScreen();
    EXPECT_EQ(parts.canvas->Enabled(), c.expected == State::Fetched);
    // A run without ads says why in one line; never the feed's address.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    int noAds = 0;
    for (const LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find("/feed"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("127.0.0.1"), std::string::npos) << line.text;
        // Searching backwards from position 0 can match only at the start, so this counts lines
        // that begin with the prefix.
        if (line.text.rfind("Ads: none this run: ", 0) == 0) ++noAds;
    }
    // Waiting counts as a run without ads too: an empty body is reported once, just like a refused
    // connection.
    EXPECT_EQ(noAds, c.expected == State::Fetched ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AdClientFaultTest,
    ::testing::Values(
        FaultCase{"good feed", [](AdClientTest& t, std::string&) { t.ServeFeed(kFeed); },
                  State::Fetched},
        FaultCase{"good feed without a length, ended by closing",
                  [](AdClientTest& t, std::string&) {
                      // With no declared length, the closing of the connection is the only mark of
                      // the body's end, and it must be taken as a complete reply.
                      LoopbackResponse r = LoopbackResponse::Text(200, test::FeedOf(kFeed));
                      r.sendContentLength = false;
                      t.Serve(r);
                  },
                  State::Fetched},
        FaultCase{"connection refused",
                  [](AdClientTest&, std::string& url) {
                      // The address is encrypted as the client expects, so the case fails at the
                      // connection and not at decryption.
                      url = NewCrypt::Encrypt(
                          "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) +
                          "/feed");
                  },
                  State::Failed},
        FaultCase{"status 404",
                  [](AdClientTest& t, std::string&) {
                      // The body is a good feed, so only the status can be the cause of the
                      // failure.
                      t.Serve(LoopbackResponse::Text(404, test::FeedOf(kFeed)));
                  },
                  State::Failed},
        FaultCase{
            "status 500",
            [](AdClientTest& t, std::string&) { t.Serve(LoopbackResponse::Text(500, "oops")); },
            State::Failed},
        FaultCase{"server closes in the middle of the body",
                  [](AdClientTest& t, std::string&) {
                      LoopbackResponse r = LoopbackResponse::Text(200, test::FeedOf(kFeed));
                      // Promises 5000 bytes more than are sent. The bytes that do arrive form a
                      // whole feed, so only the missing length shows that the reply was cut off.
                      r.declaredLength = r.body.size() + 5000;
                      t.Serve(r);
                  },
                  State::Failed},
        FaultCase{"body over the cap",
                  [](AdClientTest& t, std::string&) {
                      const std::string feed = test::FeedOf(kFeed);
                      // Half the feed's size, so a body of 1000 bytes would meet a cap of 500.
                      // BodyCapGuard in the test restores the old value.
                      HttpClient::Shared().settings.maxBodyBytes = feed.size() / 2;
                      t.Serve(LoopbackResponse::Text(200, feed));
                  },
                  State::Failed},
        FaultCase{"feed address that does not decrypt",
                  [](AdClientTest& t, std::string& url) {
                      // A good feed is served all the same, so the failure can come only from the
                      // address.
                      t.ServeFeed(kFeed);
                      url = "not an encrypted address";
                  },
                  State::Failed},
        FaultCase{"empty body",
                  [](AdClientTest& t, std::string&) { t.Serve(LoopbackResponse::Text(200, "")); },
                  State::Waiting},
        FaultCase{"only a malformed item",
                  [](AdClientTest& t, std::string&) {
                      // The transfer succeeds and the item is rejected, which leaves the client
                      // without ads but also without an error, hence Waiting.
                      t.Serve(
                          LoopbackResponse::Text(200, "[{head}]#BN[{/head}][{bits}]1--2[{/bits}]"));
                  },
                  State::Waiting}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        // Test names may hold only letters, digits and underscores, so "status 404" becomes
        // "status_404".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

// ---- a slow server ----

TEST_F(AdClientTest, ASlowServerLeavesTheFrameLoopRunningAndTheClientWaiting) {
    LoopbackResponse held = LoopbackResponse::Text(200, test::FeedOf(kFeed));
    held.holdUntilRelease = true;
    Serve(held);
    LoadMenu();
    EXPECT_TRUE(HttpPollSystem::IsRegistered());
    const long startFrame = engine.FrameCount();
    // Waits until the request has reached the server, so that the frames counted below pass while
    // an answer is really being held back.
    ASSERT_TRUE(StepUntil([this] { return server.RequestCount() == 1; }));
    Step(10);  // 600 frames while the server holds its answer
    EXPECT_GE(engine.FrameCount() - startFrame, 600);
    EXPECT_EQ(Name(StateOf(*parts.client)), std::string("waiting"));
    EXPECT_FALSE(parts.client->requestDone);
    EXPECT_FALSE(banner->isRegistered);
    EXPECT_TRUE(banner->IsCallPending("RegisterThis"));
    parts.client->ShowFullScreen();
    EXPECT_FALSE(parts.canvas->Enabled());

    server.Release();
    ASSERT_TRUE(AwaitReply());
    EXPECT_EQ(Name(StateOf(*parts.client)), std::string("fetched"));
    Step(banner->refreshRate);
    EXPECT_TRUE(banner->isRegistered);
    // Still one request: the long wait did not make the client ask again.
    EXPECT_EQ(server.RequestCount(), 1);
}

// ---- views and the client ----

TEST_F(AdClientTest, ViewsGetTheAdsOfTheirKindAndTheFullScreenViewIsHandedItsAds) {
    ServeFeed(kFeed);
    LoadMenu();
    ASSERT_TRUE(AwaitReply());
    EXPECT_EQ(parts.client->AdObjects.size(), 4u);
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/feed"});

    // The hand-off happens while the reply is read.
    NewA& full = *parts.fullscreenView;
    // Checked without stepping the view's refresh interval first, so the registration comes from
    // the client's hand-off and not from the view's own attempt.
    ASSERT_TRUE(full.isRegistered);
    ASSERT_EQ(full.ads->size(), 1u);
    EXPECT_EQ(Width(full), 30);
    EXPECT_TRUE(full.UiImage->Enabled());

    Step(banner->refreshRate);
    ASSERT_TRUE(banner->isRegistered);
    ASSERT_EQ(banner->ads->size(), 2u);
    EXPECT_EQ((*banner->ads)[0]->bundleId, "com.promo.banner1");
    EXPECT_EQ((*banner->ads)[1]->bundleId, "com.promo.banner2");
    Step(banner->refreshRate);  // the next attempt finds it registered and ends the repeating call
    EXPECT_FALSE(banner->IsCallPending("RegisterThis"));

    // A view that starts after the reply was read is registered and shown at its first attempt.
    NewA& late = AddView(*engine.ActiveScene(), AdTypes::Icon200x200, "LateIcon");
    engine.StepFrame();
    ASSERT_TRUE(late.isRegistered);
    EXPECT_EQ(Width(late), 20);
    late.GetEntity().GetComponent<Button>()->Click();
    EXPECT_EQ(
        AppServices::OpenedUrls(),
        std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.promo.icon"});
}

TEST_F(AdClientTest, TheReplyIsReadAwayFromTheFrameLoop) {
    ServeFeed(kFeed);
    LoadMenu();
    // The frame in which the request completes hands the reading on and ends without ads.
    ASSERT_TRUE(StepUntil([this] { return parts.client->readingReply; }));
    EXPECT_TRUE(parts.client->AdObjects.empty());
    EXPECT_FALSE(parts.client->adFetched);
    EXPECT_FALSE(parts.client->requestDone);
    ASSERT_TRUE(AwaitReply());
    EXPECT_FALSE(parts.client->readingReply);
    EXPECT_EQ(parts.client->AdObjects.size(), 4u);
    EXPECT_TRUE(parts.fullscreenView->isRegistered);
}

TEST_F(AdClientTest, AClientDestroyedWhileItsReplyIsReadWaitsForTheReader) {
    ServeFeed(kFeed);
    LoadMenu();
    ASSERT_TRUE(StepUntil([this] { return parts.client->readingReply; }));
    // The client's pointer is no longer valid after this, so the last check asks the engine for a
    // client instead of reading parts.
    engine.DestroyNow(parts.client->GetEntity());
    Step(0.1f);
    EXPECT_EQ(engine.FindFirst<NewAd>(), nullptr);
}

TEST_F(AdClientTest, BytesAbove127InTheBundleIdFieldReadAsQuestionMarks) {
    // Written with bytes above 127 where the marker "?-#-?" stands for a "K": only when the
    // client reads each of them as '?' does the marker come back and the id decrypt.
    std::string bid;
    // Encrypting the same id gives varying text, so this repeats until the result holds at least
    // one "K" to replace.
    do bid = NewCrypt::Encrypt("com.promo.marked");
    while (bid.find('K') == std::string::npos);
    std::string marked;
    // Puts one high byte on each side of "-#-" for every "K". For example "aKb" is read as
    // "a?-#-?b" and becomes "aKb" again before decryption.
    for (char c : bid) marked += c == 'K' ? std::string("\xC3-#-\xA9") : std::string(1, c);
    Serve(LoopbackResponse::Text(
        200, AdFeedReply::WriteItem("#BN", test::SolidPng(25, 4), marked) + "\xFF\x80"));
    LoadMenu();
    ASSERT_TRUE(AwaitReply());
    ASSERT_EQ(parts.client->AdObjects.size(), 1u) << parts.client->failureText;
    EXPECT_EQ(parts.client->AdObjects[0]->bundleId, "com.promo.marked");
}

TEST_F(AdClientTest, AKindTheReplyDoesNotCarryRegistersWithNothingToShow) {
    ServeFeed({{AdTypes::Banner250x350, 25, "com.promo.banner"}});
    LoadMenu();
    ASSERT_TRUE(AwaitReply());
    // No full-screen ad: no hand-off; the view registers itself and gets an empty selection.
    EXPECT_FALSE(parts.fullscreenView->isRegistered);
    Step(parts.fullscreenView->refreshRate);
    ASSERT_TRUE(parts.fullscreenView->isRegistered);
    EXPECT_TRUE(parts.fullscreenView->ads->empty());
    EXPECT_FALSE(parts.fullscreenView->UiImage->Enabled());

    // The show still opens the canvas and starts the countdown.
    parts.client->ShowFullScreen();
    // Opening depends on the feed having been fetched, not on a full-screen ad being in it.
    EXPECT_TRUE(parts.canvas->Enabled());
    EXPECT_TRUE(parts.timer->GetEntity().ActiveSelf());
    EXPECT_TRUE(parts.timer->timerIsRunning);
}

TEST_F(AdClientTest, AMalformedItemKeepsEarlierAdsButSkipsTheHandOff) {
    // Four pieces joined by the separator, the third with 300 as its second image byte. Reading
    // stops there: the first two ads are kept, and the good icon item after it is not read, which
    // gives two ads in all.
    Serve(LoopbackResponse::Text(200, test::ItemOf(kFeed[0]) + "spliting" + test::ItemOf(kFeed[1]) +
                                          "spliting[{bits}]1-300[{/bits}]spliting" +
                                          test::ItemOf(kFeed[2])));
    LoadMenu();
    ASSERT_TRUE(AwaitReply());
    EXPECT_TRUE(parts.client->adFetched);
    EXPECT_EQ(parts.client->AdObjects.size(), 2u);
    EXPECT_EQ(parts.client->failureText,
              "ad item 3: image byte 2 \"300\" is not a number from 0 to 255");
    EXPECT_FALSE(parts.fullscreenView->isRegistered);
    Step(parts.fullscreenView->refreshRate);  // it registers itself instead
    ASSERT_TRUE(parts.fullscreenView->isRegistered);
    EXPECT_EQ(Width(*parts.fullscreenView), 30);
}

TEST_F(AdClientTest, TheCountdownKeepsTheCloseButtonUnusableFourSecondsThenThree) {
    ServeFeed(kFeed);
    LoadMenu();
    ASSERT_TRUE(AwaitReply());
    NewAdTimer& timer = *parts.timer;
    Button& close = *parts.closeButton;
    EXPECT_EQ(NewAdTimer::Instance.Get(), &timer);
    EXPECT_FALSE(timer.GetEntity().ActiveSelf());  // hidden once started
    EXPECT_FALSE(close.interactable);

    // The first show counts from 4 and later ones from 3. The second round also proves that a show
    // locks the close button again after the first round released it.
    for (float seconds : {4.0f, 3.0f}) {
        SCOPED_TRACE(seconds);
        parts.client->ShowFullScreen();
        EXPECT_TRUE(parts.canvas->Enabled());
        EXPECT_TRUE(timer.GetEntity().ActiveSelf());
        EXPECT_FALSE(close.interactable);
        engine.StepFrame();
        EXPECT_EQ(parts.label->text, std::to_string(static_cast<int>(seconds)));
        // The label rounds up: with just under 0.1 seconds left it still reads "1". The next 0.15
        // seconds pass zero, which changes it to "X" and frees the button.
        Step(seconds - 0.1f);
        EXPECT_EQ(parts.label->text, "1");
        EXPECT_FALSE(close.Click());
        Step(0.15f);
        EXPECT_EQ(parts.label->text, "X");
        EXPECT_TRUE(close.interactable);
        EXPECT_FALSE(timer.timerIsRunning);
        EXPECT_EQ(timer.timeRemaining, NewAdTimer::kLaterCountdown);
        parts.canvas->SetEnabled(false);  // what the scene's close button does
    }
}

TEST_F(AdClientTest, ASecondClientInALaterSceneDestroysItselfAndTheFirstServesTheNewViews) {
    ServeFeed(kFeed);
    LoadMenu();
    ASSERT_TRUE(AwaitReply());
    NewAd* first = parts.client;
    engine.LoadSceneNow(1);
    // Gives the second client a frame to find the existing one and remove itself before the
    // instances are counted.
    engine.StepFrame();
    EXPECT_EQ(NewAd::Singleton(), first);
    EXPECT_EQ(NewAd::adsManager.Get(), first);
    EXPECT_EQ(engine.FindAll<NewAd>(), std::vector<NewAd*>{first});
    EXPECT_EQ(first->AdObjects.size(), 4u);
    Step(icon->refreshRate);
    ASSERT_TRUE(icon->isRegistered);
    EXPECT_EQ(Width(*icon), 20);
    // The icon came from the ads already held by the first client; the second sent no request of
    // its own.
    EXPECT_EQ(server.RequestCount(), 1);
    // The first client's countdown is still the live one.
    EXPECT_EQ(NewAdTimer::Instance.Get(), parts.timer);
}

}  // namespace
}  // namespace sd

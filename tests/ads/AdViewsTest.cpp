// Ad views fed directly (no feed): slaves, priority, fixed index, taps, the changing random ad,
// and the full-screen countdown.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/AppServices.h"
#include "platform/core/Random.h"

#include "ads/NewA.h"
#include "ads/NewASlave.h"
#include "ads/NewAdTimer.h"
#include "support/FeedTestSupport.h"

namespace sd {
namespace {

using test::AddView;
using test::MakeAds;

// Hands ads straight to banner and icon views, then checks which ad each image shows and which
// link a tap opens. A view normally takes its settings and slaves first, starts during one engine
// frame and then gets its ads through SetAdDetails; one test reverses the last two steps. IndexOf
// turns a shown sprite back into its position in the ad list, which is what most checks compare.
// The countdown label is tested on its own, without the engine.
class AdViewsTest : public sd::testing::EngineTest {
protected:
    // The fixed seed makes the random picks repeat from run to run.
    AdViewsTest() : scene(MakeScene()) { Random::Seed(11); }

    // A started banner view with `slaveCount` slaves, each on its own entity with an image.
    NewA& StartedBanner(int slaveCount) {
        NewA& view = AddView(scene, AdTypes::Banner250x350, "Banner");
        for (int k = 0; k < slaveCount; ++k) {
            Entity& e = scene.CreateEntity("Slave" + std::to_string(k));
            // Images start disabled, so a later check that one is enabled proves that showing an
            // ad turned it on.
            e.AddComponent<Image>().SetEnabled(false);
            slaves.push_back(&e.AddComponent<NewASlave>());
            // The same slave goes into two lists: the view's, which it drives, and the fixture's,
            // which the checks walk in the same order.
            view.slaves.push_back(slaves.back());
        }
        // The frame runs after the slaves are attached, so the view and its slaves have all
        // started before a test hands over ads.
        engine.StepFrame();
        return view;
    }
    int Shown(const NewA& view, const std::vector<AdObjectPtr>& ads) const {
        return IndexOf(view.UiImage->sprite, ads);
    }
    // Compares pointers, not pictures, so ads that look alike are still told apart. A sprite that
    // belongs to none of the ads gives -1.
    static int IndexOf(const std::shared_ptr<Sprite>& sprite, const std::vector<AdObjectPtr>& ads) {
        for (std::size_t i = 0; i < ads.size(); ++i)
            if (ads[i]->adImage == sprite) return static_cast<int>(i);
        return -1;
    }
    std::vector<int> SlavesShown(const std::vector<AdObjectPtr>& ads) const {
        std::vector<int> out;
        for (NewASlave* slave : slaves) out.push_back(IndexOf(slave->image->sprite, ads));
        return out;
    }
    // Dereferences without a check, so call it only after the first frame has put a Button on the
    // image's entity.
    static Button& ButtonOf(Component& c) { return *c.GetEntity().GetComponent<Button>(); }

    Scene& scene;
    std::vector<NewASlave*> slaves;
};

// Slave k shows ad (banner index + 1 + k) modulo the number of ads. With 3 ads and the banner at
// 2, slave 0 gets 3 % 3 = 0 and slave 1 gets 4 % 3 = 1.
TEST_F(AdViewsTest, SlavesShowTheAdsThatFollowTheBannersOwn) {
    struct Case {
        const char* what;
        int ads, priorityIndex, slaveCount;
        std::vector<int> slavesShow;
    } cases[] = {
        {"3 ads, banner at 2, two slaves wrap to the start", 3, 2, 2, {0, 1}},
        {"1 ad: banner and slaves show the same ad", 1, 0, 2, {0, 0}},
        {"2 ads, three slaves: ads repeat", 2, 0, 3, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slaves of earlier cases stay in the scene, but only those of the current view may be
        // compared with its ads.
        slaves.clear();
        NewA& view = StartedBanner(c.slaveCount);
        view.UseAdsPriority = true;
        view.PriorityIndex = c.priorityIndex;
        const std::vector<AdObjectPtr> ads = MakeAds(c.ads);
        view.SetAdDetails(ads);
        EXPECT_TRUE(view.isRegistered);
        EXPECT_TRUE(view.UiImage->Enabled());
        EXPECT_EQ(view.LinkIndex, c.priorityIndex);
        EXPECT_EQ(Shown(view, ads), c.priorityIndex);
        EXPECT_EQ(SlavesShown(ads), c.slavesShow);
        for (NewASlave* slave : slaves) EXPECT_TRUE(slave->image->Enabled());
    }
}

TEST_F(AdViewsTest, PriorityAppliesToTheFirstShowOnlyThenAdsChangeEveryRefresh) {
    NewA& view = StartedBanner(0);
    view.UseAdsPriority = true;
    view.PriorityIndex = 1;
    const std::vector<AdObjectPtr> ads = MakeAds(4);
    view.SetAdDetails(ads);
    EXPECT_EQ(view.LinkIndex, 1);
    // The first show clears the flag, so from here on the picks are random.
    EXPECT_FALSE(view.UseAdsPriority);

    std::set<int> seen;
    for (int change = 0; change < 12; ++change) {
        Step(view.refreshRate);
        EXPECT_EQ(view.RunningRoutineCount(), 1);  // one pending show step, however long it runs
        EXPECT_EQ(Shown(view, ads), view.LinkIndex);
        seen.insert(view.LinkIndex);
    }
    // A random pick may repeat the ad before it, so the test asks only for more than one distinct
    // ad over the 12 changes.
    EXPECT_GT(seen.size(), 1u);

    // Game time: the changes halt while the time scale is 0.
    engine.SetTimeScale(0);
    const int before = view.LinkIndex;
    // If a change did run despite the halted time, it would draw from this new sequence and very
    // likely leave the old index within ten tries.
    Random::Seed(99);
    for (int i = 0; i < 10; ++i) {
        Step(view.refreshRate);
        EXPECT_EQ(view.LinkIndex, before);
    }
}

TEST_F(AdViewsTest, FixedIndexShowsOneAdForGoodAndATapOpensIt) {
    NewA& view = AddView(scene, AdTypes::Icon200x200, "Icon");
    view.RandomAds = false;
    view.adindex = 2;
    engine.StepFrame();
    const std::vector<AdObjectPtr> ads = MakeAds(3, AdTypes::Icon200x200);
    view.SetAdDetails(ads);
    Step(10);
    EXPECT_EQ(Shown(view, ads), 2);
    EXPECT_EQ(view.LinkIndex, 2);
    // A fixed ad leaves no routine waiting, unlike a random one, which keeps one pending.
    EXPECT_EQ(view.RunningRoutineCount(), 0);
    ASSERT_TRUE(ButtonOf(*view.UiImage).Click());
    EXPECT_EQ(AppServices::OpenedUrls(), std::vector<std::string>{"https://promo.example/2"});
}

TEST_F(AdViewsTest, TappingASlaveOpensTheAdItShows) {
    NewA& view = StartedBanner(2);
    view.UseAdsPriority = true;
    // With the banner at 0, slave 1 shows ad (0 + 1 + 1) % 3 = 2, hence the link ending in 2.
    view.PriorityIndex = 0;
    view.SetAdDetails(MakeAds(3));
    ASSERT_TRUE(ButtonOf(*slaves[1]).Click());
    EXPECT_EQ(AppServices::OpenedUrls(), std::vector<std::string>{"https://promo.example/2"});
    // Starting and then showing an ad must not add a second Button, or one tap could open the link
    // twice.
    EXPECT_EQ(slaves[1]->GetEntity().GetComponents<Button>().size(), 1u);
}

// The two settings fall back differently: a fixed index out of range leaves the image empty and
// disabled, while a priority index out of range gives way to a random ad.
TEST_F(AdViewsTest, IndexesOutsideTheAdsWarnAndNeverOpenAWrongAd) {
    NewA& fixed = AddView(scene, AdTypes::Icon200x200, "Fixed");
    fixed.RandomAds = false;
    fixed.adindex = 5;
    NewA& priority = AddView(scene, AdTypes::Icon200x200, "Priority");
    priority.UseAdsPriority = true;
    priority.PriorityIndex = 9;
    engine.StepFrame();
    const std::vector<AdObjectPtr> ads = MakeAds(2, AdTypes::Icon200x200);
    fixed.SetAdDetails(ads);
    priority.SetAdDetails(ads);
    EXPECT_TRUE(log.Contains("adindex 5 is not below the 2 ads", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("PriorityIndex 9 is not below the 2 ads", LogLevel::Warning));
    EXPECT_EQ(fixed.UiImage->sprite, nullptr);
    EXPECT_FALSE(fixed.UiImage->Enabled());
    EXPECT_GE(Shown(priority, ads), 0);  // a random ad instead
    ButtonOf(*fixed.UiImage).Click();
    EXPECT_TRUE(AppServices::OpenedUrls().empty());
}

TEST_F(AdViewsTest, UserChildActivatesTheFirstChildAndUsesItsImage) {
    Entity& root = scene.CreateEntity("IconRoot");
    Entity& child = scene.CreateEntity("Picture", &root);
    child.AddComponent<Image>().SetEnabled(false);
    child.SetActive(false);
    NewA& view = root.AddComponent<NewA>();
    view.AdType = AdTypes::Icon200x200;
    view.UserChild = true;
    engine.StepFrame();
    EXPECT_TRUE(child.ActiveSelf());
    ASSERT_TRUE(view.UiImage);
    EXPECT_EQ(&view.UiImage->GetEntity(), &child);
    EXPECT_NE(child.GetComponent<Button>(), nullptr);
}

// SetAdDetails comes before the first frame here, so the view has to hold the ads until it starts,
// and must then not go on trying to register.
TEST_F(AdViewsTest, AViewGivenAdsBeforeItStartsShowsThemWhenItStarts) {
    NewA& view = AddView(scene, AdTypes::Icon200x200, "Early");
    const std::vector<AdObjectPtr> ads = MakeAds(1, AdTypes::Icon200x200);
    view.SetAdDetails(ads);
    engine.StepFrame();
    EXPECT_EQ(Shown(view, ads), 0);
    EXPECT_FALSE(view.IsCallPending("RegisterThis"));
}

TEST_F(AdViewsTest, ANewViewWithoutAClientKeepsTrying) {
    NewA& view = AddView(scene, AdTypes::Icon200x200, "Alone");
    Step(10);
    EXPECT_FALSE(view.isRegistered);
    EXPECT_TRUE(view.IsCallPending("RegisterThis"));
    EXPECT_FALSE(view.UiImage->Enabled());
    ButtonOf(*view.UiImage).Click();  // no ads: nothing happens
    EXPECT_TRUE(AppServices::OpenedUrls().empty());
}

// The results fit adding one, dropping the fraction and keeping the remainder by 60: 3.2 becomes
// 4.2 and shows 4, -0.05 becomes 0.95 and shows 0, 59.5 becomes 60.5 and shows 0.
TEST_F(AdViewsTest, DisplayTimeShowsWholeSecondsPlusOne) {
    Entity& e = scene.CreateEntity("Label");
    Text& text = e.AddComponent<Text>();
    NewAdTimer timer;  // DisplayTime needs no engine
    timer.timeText = &text;
    struct Case {
        float t;
        const char* shown;
    } cases[] = {{3.2f, "4"}, {3.999f, "4"}, {0.05f, "1"}, {-0.05f, "0"}, {59.5f, "0"}, {0, "1"}};
    for (const Case& c : cases) {
        timer.DisplayTime(c.t);
        EXPECT_EQ(text.text, c.shown) << c.t;
    }
}

}  // namespace
}  // namespace sd

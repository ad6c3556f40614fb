/*
 * Checks the wallet balances, the change event that each write raises and the money display that
 * listens to it. A write stores the balance first and raises the event afterwards, so a listener
 * reads the new value. The display draws its labels again on that event, not when the store
 * changes by itself. Balances live in a store opened for each test, but the event is shared by the
 * whole program, so a subscriber has to be removed before whatever it refers to is gone.
 */
#include <vector>

#include <gtest/gtest.h>

#include "economy/AmountText.h"
#include "economy/AssetsManagers.h"
#include "economy/AssetsUi.h"
#include "economy/EconomyFixture.h"
#include "economy/ExtensionsManager.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

using WalletTest = testing::EconomyTest;

// Records every wallet change event while it lives.
struct EventLog {
    std::vector<Assets> kinds;
    std::vector<int> valuesSeen;  // the balance of the kind as read inside the callback
    ListenerId id;
    EventLog() {
        // The callback captures this, so the object must stay where it was built: a copy or a move
        // would leave the subscription pointing at the old one.
        id = AssetsManagers::OnAssetsAmountChanged.Subscribe([this](Assets a) {
            kinds.push_back(a);
            valuesSeen.push_back(AssetsManagers::Get(a));
        });
    }
    ~EventLog() { AssetsManagers::OnAssetsAmountChanged.Unsubscribe(id); }
};

// Saved balances are found by these exact strings; changing one would make an existing balance
// read as absent.
TEST_F(WalletTest, EachKindHasItsStoredKey) {
    struct Case {
        Assets asset;
        const char* key;
    } cases[] = {
        {Assets::Coins, "ASCNKASC83"},   {Assets::Points, "MNLAN8ASD2W"},
        {Assets::Bundles, "CXCZFDF35S"}, {Assets::Boxes, "ASCAKN292"},
        {Assets::Diamonds, "CAMSCBNI9"}, {Assets::Money, "CANKLSN8"},
        {Assets::XP, "VCAKLJCW8S"},      {static_cast<Assets>(7), ""},  // outside the enumeration
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.asset));
        EXPECT_EQ(ExtensionsManager::GetAssetKey(c.asset), c.key);
    }
    // Ties the table to real storage: the write goes through the wallet, the read through the raw
    // key.
    AssetsManagers::Add(Assets::Coins, 7);
    EXPECT_EQ(PrefStore::GetInt("ASCNKASC83"), 7);
}

TEST_F(WalletTest, AddAndSetWriteThenRaiseWithTheNewValue) {
    EventLog events;
    EXPECT_EQ(AssetsManagers::Get(Assets::Money), 0);
    // The default is returned because nothing is stored yet. It also shows that the read above did
    // not save its 0.
    EXPECT_EQ(AssetsManagers::Get(Assets::Money, 1000), 1000);

    AssetsManagers::Set(Assets::Diamonds, 3);
    AssetsManagers::Add(Assets::Diamonds, -5);  // no floor at zero
    AssetsManagers::Set(Assets::XP, 100);
    AssetsManagers::Set(Assets::XP, 100);  // unchanged, raised again

    EXPECT_EQ(AssetsManagers::Get(Assets::Diamonds), -2);
    EXPECT_EQ(events.kinds,
              (std::vector<Assets>{Assets::Diamonds, Assets::Diamonds, Assets::XP, Assets::XP}));
    EXPECT_EQ(events.valuesSeen, (std::vector<int>{3, -2, 100, 100}));
}

TEST_F(WalletTest, AddWrapsAroundLikeA32BitInt) {
    AssetsManagers::Set(Assets::Points, 2147483647);
    AssetsManagers::Add(Assets::Points, 1);
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would
    // only be applied after the literal.
    EXPECT_EQ(AssetsManagers::Get(Assets::Points), -2147483647 - 1);
}

TEST_F(WalletTest, DisplayShowsTheDefaultUntilTheFirstWriteOnEveryLabel) {
    Entity& e = Make("Wallet");
    Text& a = Label("MoneyA");
    Text& b = Label("MoneyB");
    auto& ui = e.AddComponent<AssetsUi>();
    ui.MoneyText = {&a, &b};
    engine.StepFrame();
    EXPECT_EQ(a.text, "1,000");  // although Get(Money) is 0
    EXPECT_EQ(b.text, "1,000");
    EXPECT_EQ(AssetsManagers::Get(Assets::Money), 0);

    // The sum starts from the stored balance of 0, not from the 1,000 on the label, so the result
    // is 50 and not 1,050.
    ui.AddMoney(50);
    EXPECT_EQ(a.text, "50");
    EXPECT_EQ(b.text, "50");
    // A change of any kind refreshes the money labels.
    PrefStore::SetInt("CANKLSN8", 75);
    // Writing the preference directly raises no event, so it takes this XP change to make the
    // display read the money balance again.
    AssetsManagers::Add(Assets::XP, 1);
    EXPECT_EQ(a.text, "75");
}

// The last row is the smallest long long, which has no positive counterpart in the type, so the
// sign cannot be handled by simply negating the amount. The -999 row makes sure no comma follows
// the sign.
TEST(AmountTextTest, GroupsThousandsWithCommas) {
    struct Case {
        long long amount;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-2500, "-2,500"},
        {-999, "-999"},
        {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(AmountText(c.amount), c.text) << c.amount;
}

TEST_F(WalletTest, DisabledDisplayMissesChangesUntilTheNextEvent) {
    Entity& e = Make("Wallet");
    Text& label = Label("Money");
    auto& ui = e.AddComponent<AssetsUi>();
    ui.MoneyText = {&label};
    engine.StepFrame();

    e.SetActive(false);
    AssetsManagers::Set(Assets::Money, 300);
    e.SetActive(true);
    engine.StepFrame();
    EXPECT_EQ(label.text, "1,000");  // enabling alone does not refresh
    // The 300 written while the display was off was stored all the same, hence 301.
    AssetsManagers::Add(Assets::Money, 1);
    EXPECT_EQ(label.text, "301");

    // One subscription however often it is enabled.
    const int before = AssetsManagers::OnAssetsAmountChanged.SubscriberCount();
    e.SetActive(false);
    e.SetActive(true);
    // A second subscription would refresh the labels twice for one event.
    EXPECT_EQ(AssetsManagers::OnAssetsAmountChanged.SubscriberCount(), before);
}

TEST_F(WalletTest, ADestroyedDisplayIsNoLongerCalled) {
    Entity& e = Make("Wallet");
    Text& label = Label("Money");
    e.AddComponent<AssetsUi>().MoneyText = {&label};
    engine.StepFrame();
    const int before = AssetsManagers::OnAssetsAmountChanged.SubscriberCount();
    engine.Destroy(e);
    engine.StepFrame();
    // Counted relative to before, since the event may have other subscribers in the same program.
    EXPECT_EQ(AssetsManagers::OnAssetsAmountChanged.SubscriberCount(), before - 1);
    AssetsManagers::Add(Assets::Money, 5);  // nothing left to reach; must not touch freed memory
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// An engine ends without disabling its components; the per-program event must not keep
// calling into a display that died with it.
TEST_F(WalletTest, ADisplayOfAnEngineThatEndedIsSkipped) {
    {
        Engine other;
        Entity& e = other.CreateScene("Other").CreateEntity("Wallet");
        Text& label = e.AddComponent<Text>();
        e.AddComponent<AssetsUi>().MoneyText = {&label};
        other.StepFrame();
    }
    // Raised after the inner engine and its label are gone; the balance check then confirms that
    // the write itself went through.
    AssetsManagers::Add(Assets::Money, 5);
    EXPECT_EQ(AssetsManagers::Get(Assets::Money), 5);
}

}  // namespace
}  // namespace sd

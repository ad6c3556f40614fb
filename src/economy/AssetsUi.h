#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/ui/Text.h"

#include "economy/Assets.h"

namespace sd {

// Shows the money balance on a set of labels and refreshes them on every wallet change
// while enabled.
class AssetsUi : public Component {
    SD_COMPONENT(AssetsUi)
public:
    // ---- settings ----
    std::vector<Ref<Text>> MoneyText;  // every label that shows the money balance

    // Refreshes the labels, whatever kind changed.
    void UiUpdate(Assets asset);
    // Credits money; for scene-bound events such as a button's click.
    void AddMoney(int value);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Display default before the first write; the starting reward stores the same amount.
    static constexpr int kMoneyShownWhenUnset = 1000;

private:
    // A copy (a spawned clone) is not subscribed: it must never drop the original's listener.
    void Unsubscribe();
    SubscriptionId subscription_;
};

}  // namespace sd

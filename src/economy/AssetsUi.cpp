/*
 * Writes the money balance into the labels on start and after each wallet change while enabled.
 * AddMoney touches no label itself: the wallet raises its event, and the subscribed listener runs
 * UiUpdate.
 */
#include "economy/AssetsUi.h"

#include <string>

#include "economy/AmountText.h"
#include "economy/AssetsManagers.h"

namespace sd {

void AssetsUi::UiUpdate(Assets /*asset*/) {
    const std::string shown = AmountText(AssetsManagers::Get(Assets::Money, kMoneyShownWhenUnset));
    for (const Ref<Text>& label : MoneyText)
        if (label) label->text = shown;
}

void AssetsUi::AddMoney(int value) { AssetsManagers::Add(Assets::Money, value); }

void AssetsUi::OnStart() { UiUpdate(Assets::Money); }

void AssetsUi::OnEnable() {
    Unsubscribe();
    // OnDisable always runs before this component goes, and unsubscribes.
    subscription_.id =
        AssetsManagers::OnAssetsAmountChanged.Subscribe([this](Assets asset) { UiUpdate(asset); });
}

void AssetsUi::OnDisable() { Unsubscribe(); }

void AssetsUi::OnDestroy() { Unsubscribe(); }

void AssetsUi::Unsubscribe() {
    // An id of 0 means not subscribed, so calling this repeatedly does no harm.
    if (subscription_.id != 0) AssetsManagers::OnAssetsAmountChanged.Unsubscribe(subscription_.id);
    subscription_.id = 0;
}

}  // namespace sd

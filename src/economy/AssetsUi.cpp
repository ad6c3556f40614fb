#include "economy/AssetsUi.h"

#include <string>

#include "economy/AssetsManagers.h"

namespace sd {

void AssetsUi::UiUpdate(Assets /*asset*/) {
    const std::string shown =
        std::to_string(AssetsManagers::Get(Assets::Money, kMoneyShownWhenUnset));
    for (const Ref<Text>& label : MoneyText)
        if (label) label->text = shown;
}

void AssetsUi::AddMoney(int value) { AssetsManagers::Add(Assets::Money, value); }

void AssetsUi::OnStart() { UiUpdate(Assets::Money); }

void AssetsUi::OnEnable() {
    Unsubscribe();
    // The event is per program and outlives scenes and engines: hold this component by handle.
    Ref<AssetsUi> self(this);
    subscription_.id = AssetsManagers::OnAssetsAmountChanged.Subscribe([self](Assets asset) {
        if (AssetsUi* ui = self.Get()) ui->UiUpdate(asset);
    });
}

void AssetsUi::OnDisable() { Unsubscribe(); }

void AssetsUi::OnDestroy() { Unsubscribe(); }

void AssetsUi::Unsubscribe() {
    if (subscription_.id != 0) AssetsManagers::OnAssetsAmountChanged.Unsubscribe(subscription_.id);
    subscription_.id = 0;
}

}  // namespace sd

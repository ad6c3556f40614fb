/*
 * Keeps car selection's labels, arrows, bars and key focus in step with the car CarsSelection
 * currently shows. OnUpdate does this every frame but refills the bars only when the car changes;
 * side steps change the car and then call OnUpdate themselves. Pressing start loads the loading
 * scene on top and from then on blocks further presses and side steps.
 */
#include "scenes/CarsScreenView.h"

#include <stdexcept>
#include <vector>

#include "platform/ui/UiNavigation.h"

#include "content/CarStats.h"

namespace sd {

void CarsScreenView::OnStartPressed() {
    if (loadingShown) return;
    loadingShown = true;
    Engine::Current().LoadScene(loadingScene, LoadMode::Additive);
}

void CarsScreenView::OnEnable() {
    UiNavigation::SetSideSteps(*this, [self = Ref<CarsScreenView>(this)](int step) {
        CarsScreenView* view = self.Get();
        if (!view || !view->selection || view->loadingShown) return;
        if (step < 0) {
            view->selection->PreviousCar();
        } else {
            view->selection->NextCar();
        }
        view->OnUpdate();  // the arrows' usability and the focus follow at once
    });
}

void CarsScreenView::OnDisable() {
    UiNavigation::ClearSideSteps(*this);
    focused_ = nullptr;
}

void CarsScreenView::KeepFocus() {
    Component* now = UiNavigation::Selected();  // drops a selection that became unusable
    Component* before = focused_.Get();
    if (!now && before) {
        // The other arrow, else the start button, else the arrow back.
        std::vector<Button*> order;
        if (before == previousButton.Get()) order = {nextButton.Get(), startButton.Get()};
        if (before == nextButton.Get()) order = {previousButton.Get(), startButton.Get()};
        if (before == startButton.Get()) order = {nextButton.Get(), previousButton.Get()};
        // Takes the first usable one: on reaching the first car the left arrow goes dead and the
        // focus moves to the right arrow, or to START if that one is unusable too.
        for (Button* b : order) {
            if (b && b->IsUsable()) {
                UiNavigation::Select(b);
                now = b;
                break;
            }
        }
    }
    // Focus on a control that is not one of these three is forgotten, so losing it later moves
    // nothing here.
    const bool ours =
        now && (now == previousButton.Get() || now == nextButton.Get() || now == startButton.Get());
    focused_ = ours ? now : nullptr;
}

void CarsScreenView::OnUpdate() {
    if (!selection || !selection->LevelsData) return;
    const int count = static_cast<int>(selection->LevelsData->CarsTemplates.size());
    const int current = selection->current;
    if (nameText) {
        std::string text = "CAR " + std::to_string(current + 1) + " / " + std::to_string(count);
        if (nameText->text != text) nameText->text = std::move(text);
    }
    if (previousButton) previousButton->interactable = current > 0;
    if (nextButton) nextButton->interactable = current < count - 1;
    // Runs after the arrows are set, because it reacts to one that has just become unusable.
    KeepFocus();
    if (current == statsShown) return;
    // Set before the lookup, so a car without bars is looked up once, not on each frame.
    statsShown = current;
    CarStatBars stats;
    try {
        stats = CarStats(current);
    } catch (const std::out_of_range&) {
        stats.name = "CAR " + std::to_string(current + 1);  // a car the content has no bars for
    }
    if (carTitle) carTitle->text = stats.name;
    const float fills[] = {stats.speed, stats.grip, stats.weight};
    for (size_t i = 0; i < statBars.size(); ++i)
        if (Image* bar = statBars[i].Get()) bar->SetFillAmount(fills[i]);
}

}  // namespace sd

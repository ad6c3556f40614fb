/*
 * Refreshes the car selection screen from the selection's current index on each update, and raises
 * the loading scene at most once. The label and arrows are checked every time, the title and bars
 * only when the index changes.
 */
#include "scenes/CarsScreenView.h"

#include <stdexcept>

#include "content/CarStats.h"

namespace sd {

void CarsScreenView::OnStartPressed() {
    if (loadingShown) return;
    loadingShown = true;
    Engine::Current().LoadScene(loadingScene, LoadMode::Additive);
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
    // With 5 cars, index 4 fails 4 < 4 and disables the arrow; an empty list disables it too.
    if (nextButton) nextButton->interactable = current < count - 1;
    // Starting from -1, statsShown differs from index 0, so the first car's bars are filled too.
    if (current == statsShown) return;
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

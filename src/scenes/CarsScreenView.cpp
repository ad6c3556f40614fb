#include "scenes/CarsScreenView.h"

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
    if (nextButton) nextButton->interactable = current < count - 1;
}

}  // namespace sd

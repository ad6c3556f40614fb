#include "scenes/LevelGridView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiPointerInput.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"
#include "scenes/RecordView.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"

namespace sd {

void LevelGridView::OnEnable() {
    // The handler captures a bare this, so the subscription must not outlive the component;
    // OnDisable ends it through the stored id.
    subscription_.id = LevelsUiManager::OnLevelClicked.Subscribe(
        [this](int index, bool locked) { OnLevelClicked(index, locked); });
    Generate(PrefStore::GetInt(PrefKeysManager::MODE_KEY, 0));
}

void LevelGridView::OnDisable() {
    if (subscription_.id) LevelsUiManager::OnLevelClicked.Unsubscribe(subscription_.id);
    subscription_.id = 0;
}

void LevelGridView::Generate(int newMode) {
    if (!manager) throw std::runtime_error("LevelGridView: no LevelsUiManager set");
    mode = newMode;
    selected = -1;
    manager->GenerateLevels(mode);
    const Levels& data = *manager->LevelsData;
    for (size_t i = 0; i < manager->levelSelections.size(); ++i) {
        const LevelSelection& record = *manager->levelSelections[i];
        Entity& button = *record.ButtonObject;
        const int index = static_cast<int>(i);
        button.name = ScreenNames::LevelButton(index);
        auto& layout = button.GetOrAddComponent<RectLayout>();
        layout.anchorMin = layout.anchorMax = layout.pivot = Theme::TopLeft;
        layout.size = {cell, cell};
        const int column = index % columns, row = index / columns;
        layout.position = {static_cast<float>(column) * (cell + gap),
                           -static_cast<float>(row) * (cell + gap)};
        const int tallColumn = index % tallColumns, tallRow = index / tallColumns;
        Theme::PlaceTall(button, Theme::TopLeft, {tallCell, tallCell},
                         {static_cast<float>(tallColumn) * (tallCell + tallGap),
                          -static_cast<float>(tallRow) * (tallCell + tallGap)});
        if (Entity* thumb = button.FindChild("Thumb")) {
            auto* picture = thumb->GetComponent<Image>();
            const bool has = i < data.Thumnails.size() && data.Thumnails[i];
            if (picture) {
                picture->sprite = has ? data.Thumnails[i] : nullptr;
                picture->SetEnabled(has);
            }
            // Without a picture the number fills the tile.
            if (Entity* chip = button.FindChild("NumberChip"); chip && !has) {
                Theme::Stretch(*chip);
                if (auto* face = chip->GetComponent<Image>()) face->SetEnabled(false);
                if (Entity* n = chip->FindChild("Number"))
                    if (auto* label = n->GetComponent<Text>()) {
                        label->fontSize = Theme::HeadingSize;
                        label->color = Theme::TextOnPrimary;
                    }
            }
        }
        ShowRecordOnTile(button, BestRuns::Get(mode, index));
        WireAdButton(index);
    }
    if (heading) {
        // White like every heading over the sky: the accents are too light on it.
        heading->text = Theme::ModeName(mode) + " LEVELS";
    }
    if (FocusOnShow* f = focus.Get()) {
        // The keys start on the level the player is on, when it is open; else on the first.
        const int stored = PrefStore::GetInt(PrefKeysManager::CURRENT_LEVEL_KEY, 0);
        size_t start = 0;
        if (stored > 0 && static_cast<size_t>(stored) < manager->levelSelections.size()) {
            const LevelSelection& r = *manager->levelSelections[static_cast<size_t>(stored)];
            if (!r.LockObject || !r.LockObject->ActiveSelf()) start = static_cast<size_t>(stored);
        }
        if (start < manager->levelSelections.size())
            if (Entity* tile = manager->levelSelections[start]->ButtonObject.Get())
                f->target = tile->GetComponent<Button>();
        f->Restart();
    }
    if (manager->infoText) manager->infoText->text = "Choose a level";
    if (hintText) hintText->text = "";
    hintShows_ = -1;
    if (manager->playBtn)
        if (auto* play = manager->playBtn->GetComponent<Button>()) play->interactable = false;
}

void LevelGridView::WireAdButton(int index) {
    const LevelSelection& record = *manager->levelSelections[static_cast<size_t>(index)];
    Entity* ad = record.AdLockButton.Get();
    if (!ad) return;
    Button* button = ad->GetComponent<Button>();
    if (!button) return;
    // A scene listener: the level selection clears the run-time ones when it moves the badge.
    Theme::OnTap(*button, [self = Ref<LevelGridView>(this), index] {
        if (!self || !self->manager || self->manager->indexOfAdlock != index || !self->adGate)
            return;
        self->adGate->Show(
            [self, index] {
                if (!self || !self->manager || self->manager->indexOfAdlock != index) return;
                self->manager->Unlock();
                // The opened level is the one the player wants: choose it as a tap would.
                self->manager->levelSelections[static_cast<size_t>(index)]->OnClicked();
            },
            /*rewardWithoutAd=*/false);  // a level is earned by playing: no free unlock
    });
}

void LevelGridView::OnLevelClicked(int index, bool locked) {
    if (!manager) return;
    selected = index;
    for (size_t i = 0; i < manager->levelSelections.size(); ++i) {
        Entity* button = manager->levelSelections[i]->ButtonObject.Get();
        if (!button) continue;
        if (Entity* mark = button->FindChild("Selected"))
            mark->SetActive(static_cast<int>(i) == index);
    }
    // Chosen with the keys: Enter once more plays it.
    if (!locked && UiNavigation::LastDevice() == UiDevice::Keys && manager->playBtn)
        if (Button* play = manager->playBtn->GetComponent<Button>()) UiNavigation::Select(play);
    if (!hintText) return;
    hintText->text =
        locked ? LockHint(index) : "Level " + std::to_string(index + 1) + " - press PLAY";
    hintShows_ = index;
}

std::string LevelGridView::LockHint(int index) const {
    // A level opens when the one before it is finished (the ad-lock level also by its ad).
    const std::string before = std::to_string(index);
    const std::string level = std::to_string(index + 1);
    if (manager && index == manager->indexOfAdlock)
        return "Finish level " + before + " or watch the ad to open level " + level;
    return "Finish level " + before + " to open level " + level;
}

int LevelGridView::TileUnderFocus() const {
    // The tile the keys' ring or the mouse is on, whichever the player used last.
    const Entity* at = nullptr;
    if (UiNavigation::ShowsFocus())
        if (Component* c = UiNavigation::Selected()) at = &c->GetEntity();
    if (!at && UiNavigation::ShowsHover()) at = UiPointer::Hovered();
    if (!at || !manager) return -1;
    for (size_t i = 0; i < manager->levelSelections.size(); ++i) {
        const LevelSelection& r = *manager->levelSelections[i];
        if (at == r.ButtonObject.Get() || at == r.LockObject.Get() || at == r.AdLockButton.Get())
            return static_cast<int>(i);
    }
    return -1;
}

void LevelGridView::OnUpdate() {
    if (!hintText || !manager) return;
    // A locked tile pointed at or chosen by the keys says what opens it; off the tiles the
    // chosen level's line comes back.
    const int tile = TileUnderFocus();
    const int shown = tile >= 0 ? tile : selected;
    if (shown == hintShows_) return;
    hintShows_ = shown;
    if (shown < 0) {
        hintText->text = "";
        return;
    }
    const LevelSelection& r = *manager->levelSelections[static_cast<size_t>(shown)];
    const bool locked = r.LockObject && r.LockObject->ActiveSelf();
    if (locked) {
        hintText->text = LockHint(shown);
    } else if (shown == selected) {
        hintText->text = "Level " + std::to_string(shown + 1) + " - press PLAY";
    } else {
        hintText->text = "Level " + std::to_string(shown + 1);
    }
}

}  // namespace sd

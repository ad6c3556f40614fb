/*
 * Shows the player's cars one at a time, opens those earned by progress and starts the game.
 * OnStart clears the earned locks in the Levels data before it shows a car, so the first display
 * already has the new state. NextCar and PreviousCar move the index and leave the rest to
 * ChangeCar, which sets the button, the note, the saved choice and the car on display. A locked
 * car is shown but not saved, so the earlier choice stays.
 */
#include "menus/CarsSelection.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Require.h"

#include "progress/PrefStore.h"

namespace sd {

// Both counts are clamped for display: 0 needed and -1 done read as "Finish 1 level to unlock (0
// done)".
std::string CarsSelection::LockNote(int levelsNeeded, int levelsDone) {
    // Says the rule the game applies: a count of completed levels, whichever modes they are
    // in (the mode names of old notes promised a rule nothing checks).
    const int needed = levelsNeeded < 1 ? 1 : levelsNeeded;
    return "Finish " + std::to_string(needed) + (needed == 1 ? " level" : " levels") +
           " to unlock (" + std::to_string(levelsDone < 0 ? 0 : levelsDone) + " done)";
}

// With counts 0, 10, 5, car 1 needs 5 levels and not 10, because OnStart opens it along with car
// 2. An index past the list throws through at().
int CarsSelection::LevelsToUnlock(size_t index) const {
    const std::vector<int>& counts = Data().CarsLocksLevels;
    int least = counts.at(index);
    for (size_t j = index + 1; j < counts.size(); ++j) least = std::min(least, counts[j]);
    return least;
}

Levels& CarsSelection::Data() const {
    Require(LevelsData, "CarsSelection", "LevelsData");
    return *LevelsData;
}

Button& CarsSelection::StartButtonComponent() const {
    Require(startBtn, "CarsSelection", "startBtn");
    Button* button = startBtn->GetComponent<Button>();
    if (!button)
        throw std::runtime_error("CarsSelection: start button entity '" + startBtn->name +
                                 "' has no button");
    return *button;
}

void CarsSelection::OnStart() {
    Levels& data = Data();
    const int allLevels = data.AllLevels();
    // The loop runs to the end because a later count may be met where an earlier one is not:
    // counts 0, 10, 5 with 5 levels done give locks 2.
    for (size_t i = 0; i < data.CarsLocksLevels.size(); ++i)
        if (data.CarsLocksLevels[i] <= allLevels) locks = static_cast<int>(i);
    // Every car up to the last one whose count is met opens, whatever its own count.
    if (locks >= 0)
        for (int i = 0; i <= locks; ++i) data.CarLocks.at(static_cast<size_t>(i)) = false;
    ChangeCar();
    startListener_.id =
        StartButtonComponent().onClick.AddListener(this, &CarsSelection::StartButton);
}

void CarsSelection::NextCar() {
    // The cast to int turns an empty list into -1 here; unsigned arithmetic would wrap to a huge
    // number.
    if (current < static_cast<int>(Data().CarsTemplates.size()) - 1) {
        ++current;
        ChangeCar();
    }
}

void CarsSelection::PreviousCar() {
    if (current > 0) {
        --current;
        ChangeCar();
    }
}

void CarsSelection::ChangeCar() {
    Levels& data = Data();
    const size_t index = static_cast<size_t>(current);
    // Checked before anything on the screen changes. A negative current becomes a huge index and
    // is caught here as well.
    if (index >= data.CarLocks.size() || index >= data.CarsTemplates.size())
        throw std::out_of_range("CarsSelection: car " + std::to_string(current) +
                                " is outside CarLocks (" + std::to_string(data.CarLocks.size()) +
                                ") or CarsTemplates (" + std::to_string(data.CarsTemplates.size()) +
                                ")");
    const bool locked = data.CarLocks[index];
    StartButtonComponent().interactable = !locked;
    Require(statusText, "CarsSelection", "statusText");
    if (locked) {
        statusText->text = LockNote(LevelsToUnlock(index), data.AllLevels());
    } else {
        PrefStore::SetInt(kCurrentCarKey, current);
    }
    Transform* notePanel = statusText->GetTransform().Parent();
    if (!notePanel) throw std::runtime_error("CarsSelection: statusText has no parent note panel");
    notePanel->GetEntity().SetActive(locked);

    if (LastCar) Engine::Current().Destroy(*LastCar);
    if (particalFromScene) particalFromScene->Play();
    const TemplateRef& car = data.CarsTemplates[index];
    if (!car)
        throw std::runtime_error("CarsSelection: car template " + std::to_string(current) +
                                 " is empty");
    Require(SpawnPoint, "CarsSelection", "SpawnPoint");
    const Transform& spot = SpawnPoint->GetTransform();
    LastCar = &Engine::Current().Spawn(*car, spot.Position(), spot.Rotation());
}

void CarsSelection::StartButton() {
    // Further presses do nothing: the load starts once.
    if (startListener_.id != 0) StartButtonComponent().onClick.RemoveListener(startListener_.id);
    // Zero marks the listener as removed, so a later call does not remove it a second time.
    startListener_.id = 0;
    StartRoutine(LoadGame());
}

Routine CarsSelection::LoadGame() {
    co_await Wait(kStartDelay);
    Require(SceneLoader, "CarsSelection", "SceneLoader");
    SceneLoader->LoadLevelAsync(kGameScene);
}

}  // namespace sd

#pragma once
#include <string>

namespace sd {

// Entity names of the screens that tests, the autopilot and docs/scenes.md rely on. A button
// is tapped by finding the active entity of its name and clicking its button.
namespace ScreenNames {

// ---- menu scene: main menu ----
inline constexpr const char* MainScreen = "MainMenuScreen";
inline constexpr const char* PlayButton = "PlayButton";
inline constexpr const char* SettingsButton = "SettingsButton";
inline constexpr const char* RateButton = "RateButton";
inline constexpr const char* QuitButton = "QuitButton";
inline constexpr const char* ProfileButton = "ProfileButton";
inline constexpr const char* Wallet = "Wallet";
inline constexpr const char* ShowcaseCarName = "ShowcaseCarName";  // the current car's name
inline constexpr const char* MoneyText = "MoneyText";
inline constexpr const char* ExitPopup = "ExitPopup";
inline constexpr const char* ExitYesButton = "ExitYesButton";
inline constexpr const char* ExitNoButton = "ExitNoButton";
inline constexpr const char* UnsavedNotice = "UnsavedNotice";  // progress is not being saved
inline constexpr const char* UnsavedNoticeCloseButton = "UnsavedNoticeCloseButton";
// A level the level scene could not build, told over level selection.
inline constexpr const char* LevelProblemPopup = "LevelProblemPopup";
inline constexpr const char* LevelProblemText = "LevelProblemText";
inline constexpr const char* LevelProblemOkButton = "LevelProblemOkButton";

// ---- any scene: a file the game cannot do without is missing or damaged ----
inline constexpr const char* AssetErrorScreen = "AssetErrorScreen";
inline constexpr const char* AssetErrorText = "AssetErrorText";      // the error, naming the file
inline constexpr const char* AssetErrorAdvice = "AssetErrorAdvice";  // what to do
inline constexpr const char* AssetErrorMenuButton = "AssetErrorMenuButton";
inline constexpr const char* AssetErrorQuitButton = "AssetErrorQuitButton";

// ---- menu scene: profile and rewards ----
inline constexpr const char* RegistrationFader = "RegistrationFader";
inline constexpr const char* RegistrationPanel = "RegistrationPanel";
inline constexpr const char* NameInput = "NameInput";
inline constexpr const char* NameError = "NameError";
inline constexpr const char* NameHint = "NameHint";  // "3 or more letters" until the name is
inline constexpr const char* RegisterButton = "RegisterButton";
inline constexpr const char* RegistrationCloseButton = "RegistrationCloseButton";
// AvatarButton(0) gives "AvatarButton0"; the index is not checked, so the range is the caller's to
// keep.
inline std::string AvatarButton(int index) { return "AvatarButton" + std::to_string(index); }
// The on-screen keyboard of the name, for players without a keyboard.
inline constexpr const char* NameKeyboard = "NameKeyboard";
// The letter is used as given: 'A' gives "KeyA" but 'a' gives "Keya", another name. Shift changes
// only a key's label, not its entity name.
inline std::string LetterKey(char upper) { return std::string("Key") + upper; }
// Cannot clash with a letter key, whose name has exactly one character after "Key".
inline constexpr const char* ShiftKey = "KeyShift";
inline constexpr const char* DeleteKey = "KeyDelete";
inline constexpr const char* StartingRewardPanel = "StartingRewardPanel";
inline constexpr const char* ClaimStartingRewardButton = "ClaimStartingRewardButton";
inline constexpr const char* DailyRewardPopup = "DailyRewardPopup";
inline constexpr const char* DailyRewardText = "DailyRewardText";
inline constexpr const char* ClaimDailyRewardButton = "ClaimDailyRewardButton";

// ---- menu scene: modes ----
inline constexpr const char* ModesScreen = "ModesScreen";
inline constexpr const char* ModesBackButton = "ModesBackButton";
inline constexpr const char* ModesNote = "ModesNote";
// Mode 1, which Theme::ModeName calls TALENTED, gives "ModeButton1".
inline std::string ModeButton(int mode) { return "ModeButton" + std::to_string(mode); }

// ---- menu scene: levels ----
inline constexpr const char* LevelsScreen = "LevelsScreen";
inline constexpr const char* LevelsBackButton = "LevelsBackButton";
inline constexpr const char* LevelGrid = "LevelGrid";
inline constexpr const char* LevelInfoText = "LevelInfoText";
inline constexpr const char* LevelHintText = "LevelHintText";
inline constexpr const char* LevelPlayButton = "LevelPlayButton";
// A level button (index from 0); its lock is the child "Lock", the ad button "Lock/AdButton".
inline std::string LevelButton(int index) { return "LevelButton" + std::to_string(index); }
inline constexpr const char* AdNotice = "AdNotice";

// ---- menu scene: cars ----
inline constexpr const char* CarsScreen = "CarsScreen";
inline constexpr const char* CarsBackButton = "CarsBackButton";
inline constexpr const char* NextCarButton = "NextCarButton";
inline constexpr const char* PreviousCarButton = "PreviousCarButton";
inline constexpr const char* CarStartButton = "CarStartButton";
inline constexpr const char* CarLockNote = "CarLockNote";
inline constexpr const char* CarLockText = "CarLockText";
inline constexpr const char* CarNameText = "CarNameText";
inline constexpr const char* CarDisplaySpot = "CarDisplaySpot";
inline constexpr const char* CarDragArea = "CarDragArea";

// ---- menu scene: settings ----
inline constexpr const char* SettingsScreen = "SettingsScreen";
inline constexpr const char* SettingsBackButton = "SettingsBackButton";
inline constexpr const char* MusicToggle = "MusicToggle";
inline constexpr const char* SoundToggle = "SoundToggle";
inline constexpr const char* GhostToggle = "GhostToggle";
inline std::string VolumeButton(int step) { return "VolumeButton" + std::to_string(step); }
inline std::string ControlButton(int type) { return "ControlButton" + std::to_string(type); }
inline std::string CameraViewButton(int view) { return "CameraViewButton" + std::to_string(view); }
inline constexpr const char* ControlsButton = "ControlsButton";  // opens the controls screen

inline constexpr const char* SteeringFeelButton = "SteeringFeelButton";  // opens the next

// ---- steering feel screen (menu) ----
inline constexpr const char* SteeringFeelScreen = "SteeringFeelScreen";
inline constexpr const char* SteeringFeelBackButton = "SteeringFeelBackButton";
inline std::string SensitivityButton(int step) {
    return "SensitivityButton" + std::to_string(step);
}
inline std::string DeadZoneButton(int step) { return "DeadZoneButton" + std::to_string(step); }
inline constexpr const char* TiltNeutralButton = "TiltNeutralButton";

inline constexpr const char* GraphicsButton = "GraphicsButton";  // settings: opens the next

// ---- graphics screen (menu) ----
inline constexpr const char* GraphicsScreen = "GraphicsScreen";
inline constexpr const char* GraphicsBackButton = "GraphicsBackButton";
inline std::string QualityButton(int preset) { return "QualityButton" + std::to_string(preset); }
inline constexpr const char* QualityChooseButton = "QualityChooseButton";

// ---- controls screen (menu and level scene) ----
inline constexpr const char* ControlsScreen = "ControlsScreen";
inline constexpr const char* ControlsBackButton = "ControlsBackButton";
inline constexpr const char* RestoreControlsButton = "RestoreControlsButton";
inline constexpr const char* ControlsNote = "ControlsNote";
// Action a (InputAction order) and slot s: 0 and 1 its keys, 2 its pad control.
inline std::string ControlsSlot(int action, int slot) {
    return "ControlsSlot" + std::to_string(action) + "_" + std::to_string(slot);
}
inline std::string ControlsActionLabel(int action) {
    return "ControlsAction" + std::to_string(action);
}

// ---- shared by the scenes ----
inline constexpr const char* AdClient = "AdClient";
// The close button hides the ad by switching off this entity's Canvas component, not the entity,
// so finding the entity does not tell whether an ad is on screen; Canvas::Enabled does.
inline constexpr const char* FullScreenAdCanvas = "FullScreenAdCanvas";
// Clicking it ends the ad for PromoAdGate as well, which watches the canvas and then runs the
// reward.
inline constexpr const char* FullScreenAdCloseButton = "FullScreenAdCloseButton";
// Names the canvas, not the panel inside it; SharedServices creates it with the canvas switched
// off.
inline constexpr const char* ConnectivityNotice = "ConnectivityNotice";
inline constexpr const char* MusicPlayerEntity = "MusicPlayer";

// ---- loading scene ----
inline constexpr const char* LoadingScreen = "LoadingScreen";
inline constexpr const char* LoadingBar = "LoadingBar";
inline constexpr const char* LoadingLevelText = "LoadingLevelText";

// ---- level scene ----
inline constexpr const char* Hud = "Hud";
inline constexpr const char* HudModeText = "HudModeText";
inline constexpr const char* HudLevelText = "HudLevelText";
inline constexpr const char* HudSpeedText = "HudSpeedText";
inline std::string HudPip(int index) { return "HudPip" + std::to_string(index); }
inline constexpr const char* PauseButton = "PauseButton";
inline constexpr const char* PauseScreen = "PauseScreen";
inline constexpr const char* ResumeButton = "ResumeButton";
inline constexpr const char* PauseRetryButton = "PauseRetryButton";
inline constexpr const char* PauseMenuButton = "PauseMenuButton";
inline constexpr const char* PauseControlsButton = "PauseControlsButton";
inline constexpr const char* LevelMusicButton = "LevelMusicButton";
inline std::string SteeringButton(int type) { return "SteeringButton" + std::to_string(type); }
inline constexpr const char* FailedScreen = "LevelFailedScreen";
inline constexpr const char* RetryButton = "ResetButton";  // the name the game manager wires
inline constexpr const char* SkipButton = "AdButton";      // the name the game manager wires
inline constexpr const char* FailedMenuButton = "FailedMenuButton";
inline constexpr const char* CompletedScreen = "LevelCompletedScreen";
inline constexpr const char* NextButton = "NextButton";
inline constexpr const char* CompletedMenuButton = "CompletedMenuButton";
inline constexpr const char* GameCompletedScreen = "GameCompletedScreen";
inline constexpr const char* GameCompletedMenuButton = "GameCompletedMenuButton";
inline constexpr const char* CarUnlockedNotice = "CarUnlockedNotice";
inline constexpr const char* LevelUnplayableNotice = "LevelUnplayableNotice";

}  // namespace ScreenNames
}  // namespace sd

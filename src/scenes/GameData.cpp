#include "scenes/GameData.h"

#include <exception>

#include "content/ContentNames.h"
#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

struct RunData {
    LevelsRef levels;
};

constexpr int kCarCount = 5;            // cars the packaged asset lists
constexpr float kLevelButtonSize = 80;  // reference pixels, square

}  // namespace

LevelsAssetNames GameData::AssetNames() {
    LevelsAssetNames names;
    AddContentTemplates(names);
    names.templates["UI/LevelButton"] = MakeLevelButtonTemplate();
    return names;
}

LevelsRef GameData::Levels() {
    RunData& run = EngineLocal<RunData>();
    if (!run.levels) {
        const LevelsAssetNames names = AssetNames();
        try {
            run.levels = std::make_shared<sd::Levels>(sd::Levels::LoadPackaged(names));
        } catch (const std::exception& ex) {
            Log::Error(std::string("GameData: ") + ex.what() +
                       "; using the default Levels settings");
            auto fallback = std::make_shared<sd::Levels>();
            fallback->levelButton = names.templates.at("UI/LevelButton");
            for (int i = 0; i < kCarCount; ++i) {
                fallback->CarsTemplates.push_back(
                    names.templates.at("Cars/Car" + std::to_string(i)));
                fallback->CarsLocksLevels.push_back(i * 10);
                fallback->CarLocks.push_back(i != 0);
            }
            run.levels = fallback;
        }
    }
    return run.levels;
}

void GameData::SetLevels(LevelsRef levels) { EngineLocal<RunData>().levels = std::move(levels); }

TemplateRef MakeLevelButtonTemplate() {
    using namespace Theme;
    TemplateRef t = Template::Create("LevelButton");
    Entity& root = t->Root();
    Place(root, TopLeft, {kLevelButtonSize, kLevelButtonSize});
    auto& face = root.AddComponent<Image>();
    auto& button = root.AddComponent<Button>();
    StyleButton(button, face, ButtonStyle::Primary);
    button.onClick.AddSceneListener([] { PlayTapSound(); });

    // The level's picture, when the asset has one; the grid view switches it on.
    Entity& thumb = t->CreateChild("Thumb");
    Stretch(thumb, 6);
    auto& picture = thumb.AddComponent<Image>();
    picture.color = {1, 1, 1, 0.45f};  // faint, so the number over it reads
    picture.SetEnabled(false);

    // The number is the first label of the tree: level selection writes it.
    auto& number = t->CreateChild("Number").AddComponent<Text>();
    StyleLabel(number, HeadingSize, TextOnPrimary, true, Align::Center);
    Stretch(number.GetEntity());

    // A bar under the number marks the chosen level.
    Entity& selected = t->CreateChild("Selected");
    Place(selected, Bottom, {44, 6}, {0, 8});
    selected.AddComponent<Image>().color = TextOnPrimary;
    selected.SetActive(false);

    Entity& lock = t->CreateChild("Lock");
    Stretch(lock);
    auto& shade = lock.AddComponent<Image>();
    shade.color = FromHex(0x1E2A38, 0.55f);
    shade.cornerRadius = Corner;  // the face's own corners
    lock.AddComponent<Button>().onClick.AddSceneListener([] { PlayTapSound(); });
    // A lock icon in the corner keeps the number readable; the word where there is no icon.
    Entity& lockLabel = t->CreateChild("LockLabel", &lock);
    if (auto icon = Art("icons/Lock")) {
        Place(lockLabel, TopRight, {26, 26}, {-4, -4});
        auto& picture = lockLabel.AddComponent<Image>();
        picture.sprite = icon;
        picture.preserveAspect = true;
        picture.color = TextOnPanel;
    } else {
        auto& text = lockLabel.AddComponent<Text>();
        text.text = "LOCKED";
        StyleLabel(text, SmallSize, TextOnPanel, true, Align::Center);
        Place(lockLabel, Top, {kLevelButtonSize, 24}, {0, -6});
    }

    // The ad badge of the ad-lock level: watching the promotion opens the level.
    Entity& ad = t->CreateChild("AdButton", &lock);
    Place(ad, Bottom, {64, 28}, {0, 6});
    auto& adFace = ad.AddComponent<Image>();
    auto& adButton = ad.AddComponent<Button>();
    StyleButton(adButton, adFace, ButtonStyle::Primary);
    adButton.onClick.AddSceneListener([] { PlayTapSound(); });
    auto& adLabel = t->CreateChild("Label", &ad).AddComponent<Text>();
    adLabel.text = "AD";
    StyleLabel(adLabel, SmallSize, TextOnPrimary, true, Align::Center);
    Stretch(adLabel.GetEntity());
    return t;
}


}  // namespace sd

#include "scenes/GameData.h"

#include "platform/core/EngineLocal.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

#include "content/ContentNames.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

struct RunData {
    LevelsRef levels;
};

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
    // The defaults cannot play a level (no level count, no pictures), so a damaged file is an
    // error the scene shows, not a menu that leads nowhere.
    if (!run.levels)
        run.levels = std::make_shared<sd::Levels>(sd::Levels::LoadPackaged(AssetNames()));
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
    AddTapSound(button);

    // The chosen level: a white frame round its picture.
    Entity& selected = t->CreateChild("Selected");
    Stretch(selected);
    auto& frame = selected.AddComponent<Image>();
    frame.color = TextOnPanel;
    frame.cornerRadius = Corner;
    frame.raycastTarget = false;
    selected.SetActive(false);

    // The level's picture, when the asset has one; the grid view switches it on.
    Entity& thumb = t->CreateChild("Thumb");
    Stretch(thumb, 5);
    auto& picture = thumb.AddComponent<Image>();
    picture.cornerRadius = Corner - 5;
    picture.raycastTarget = false;
    picture.SetEnabled(false);

    // The number sits on a dark chip in the corner of the picture (the grid view spreads it
    // over the tile when there is no picture). It is the first label of the tree: level
    // selection writes it.
    Entity& chip = t->CreateChild("NumberChip");
    Place(chip, BottomLeft, {40, 30}, {5, 5});
    auto& chipFace = chip.AddComponent<Image>();
    chipFace.color = WithAlpha(PanelSolid, 0.85f);
    chipFace.cornerRadius = 8;
    chipFace.raycastTarget = false;
    auto& number = t->CreateChild("Number", &chip).AddComponent<Text>();
    StyleLabel(number, BodySize, TextOnPanel, true, Align::Center);
    Stretch(number.GetEntity());

    Entity& lock = t->CreateChild("Lock");
    Stretch(lock);
    auto& shade = lock.AddComponent<Image>();
    shade.color = WithAlpha(PanelSolid, 0.6f);
    shade.cornerRadius = Corner;
    AddTapSound(lock.AddComponent<Button>());
    Entity& lockIcon = t->CreateChild("LockLabel", &lock);
    Place(lockIcon, Center, {34, 34}, {0, 8});
    auto& icon = lockIcon.AddComponent<Image>();
    icon.sprite = Art("icons/Lock");
    icon.color = Art("icons/Lock") ? TextOnPanel : Locked;
    icon.cornerRadius = 8;
    icon.preserveAspect = true;
    icon.raycastTarget = false;

    // The ad badge of the ad-lock level: watching the promotion opens the level.
    Entity& ad = t->CreateChild("AdButton", &lock);
    Place(ad, Bottom, {60, 26}, {0, 5});
    auto& adFace = ad.AddComponent<Image>();
    auto& adButton = ad.AddComponent<Button>();
    StyleButton(adButton, adFace, ButtonStyle::Primary);
    adFace.cornerRadius = 13;
    AddTapSound(adButton);
    auto& adLabel = t->CreateChild("Label", &ad).AddComponent<Text>();
    adLabel.text = "AD";
    StyleLabel(adLabel, SmallSize, TextOnPrimary, true, Align::Center);
    Stretch(adLabel.GetEntity());
    return t;
}

}  // namespace sd

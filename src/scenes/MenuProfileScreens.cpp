// The popups over the menu: the registration panel, the starting reward and the daily reward.
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusOnShow.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiTabGroup.h"
#include "platform/ui/UiTextInput.h"

#include "economy/DailyRewards.h"
#include "economy/RegistrationManager.h"
#include "economy/RgistrationUI.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuScreens.h"
#include "scenes/NameKeyboard.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "scenes/UsableWhenRegistered.h"
#include "ui/ToggleButtonControl.h"
#include "ui/UIScreenFader.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr float kFadeSpeed = 12;  // easing rate per second: the panel is up in about 0.25 s
constexpr int kMaxNameCharacters = 16;
// Reference pixels from the registration panel's top; the keys go below the helmets.
constexpr float kAvatarRowTop = 268;
// The helmet row ends at 268 + 72 = 340, which leaves 16 pixels above the keys.
constexpr float kKeysTop = 356;
constexpr float kKeyHeight = 48;
constexpr float kKeyWidth = 56;
// The height without the on-screen keys; NameKeyboard gets a larger one to use with them.
constexpr float kRegistrationHeight = 480;

Entity& BuildStartingReward(MenuContext& menu, DailyRewards& rewards) {
    Entity& popup = MakePopup(menu.canvas, N::StartingRewardPanel, {640, 400}, "WELCOME, DRIVER!");
    Entity& panel = *popup.FindChild("Panel");
    Text& body = MakeLabel(panel, "Body", "A starter pack for the road:", BodySize, TextMuted);
    Place(body.GetEntity(), Top, {560, 36}, {0, -92});
    // The three gifts side by side, each its icon over its amount.
    const struct {
        const char* icon;
        const char* amount;
    } gifts[] = {
        {"icons/Coin", "1,000 coins"}, {"icons/Diamond", "10 diamonds"}, {"icons/Xp", "100 XP"}};
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i - 1) * 180;
        MakePicture(panel, std::string("Gift") + std::to_string(i), gifts[i].icon, Center, {64, 64},
                    {x, 12});  // the icons carry their own colours
        Text& amount = MakeLabel(panel, std::string("GiftText") + std::to_string(i),
                                 gifts[i].amount, BodySize, TextOnPanel, true);
        Place(amount.GetEntity(), Center, {170, 32}, {x, -44});
    }
    Button& claim = MakeButton(panel, N::ClaimStartingRewardButton, "CLAIM", ButtonStyle::Primary,
                               BottomRight, {220, ButtonHeight}, {-Margin, Margin});
    popup.AddComponent<FocusOnShow>().target = &claim;
    Ref<DailyRewards> r(&rewards);
    Ref<Entity> p(&popup);
    OnTap(claim, [r, p] {
        if (r) r->StartingRewardClaim();
        if (p) p->SetActive(false);
    });
    return popup;
}

Entity& BuildDailyReward(MenuContext& menu, DailyRewards& rewards) {
    Entity& popup = MakePopup(menu.canvas, N::DailyRewardPopup, {640, 400}, "DAILY REWARD");
    Entity& panel = *popup.FindChild("Panel");
    // The reward: its icon on the image, its heading on the label below.
    Image& reward = MakeRect(panel, "Reward", Color::White(), Corner);
    Place(reward.GetEntity(), Center, {112, 112}, {0, 34});
    Text& heading =
        MakeLabel(reward.GetEntity(), N::DailyRewardText, "", ButtonSize, TextOnPanel, true);
    Place(heading.GetEntity(), Bottom, {560, 40}, {0, -56});
    Button& claim = MakeButton(panel, N::ClaimDailyRewardButton, "CLAIM", ButtonStyle::Primary,
                               BottomRight, {220, ButtonHeight}, {-Margin, Margin});
    popup.AddComponent<FocusOnShow>().target = &claim;
    Image& claimIcon = MakeRect(claim.GetEntity(), "Icon", Color::White(), 8);
    Place(claimIcon.GetEntity(), Left, {40, 40}, {14, 0});
    rewards.DailyRewardsObject = &popup;
    rewards.RewardObject = &reward.GetEntity();
    rewards.DailyRewardPopupIcon = &claimIcon;

    Ref<DailyRewards> r(&rewards);
    Ref<Entity> p(&popup);
    OnTap(claim, [r, p] {
        if (r) r->DailyRewardClaim();
        if (p) p->SetActive(false);
    });
    return popup;
}

ToggleButtonsGroup& BuildAvatarPicker(Entity& panel,
                                      const std::vector<std::shared_ptr<Sprite>>& avatars) {
    Entity& row = panel.GetScene()->CreateEntity("AvatarGroup", &panel);
    const float size = 72;
    const float width = static_cast<float>(avatars.size()) * (size + Gap) - Gap;
    Place(row, Top, {width, size}, {0, -kAvatarRowTop});
    auto& group = row.AddComponent<ToggleButtonsGroup>();
    const int current = RegistrationManager::CurrentAvatar();
    group.CurrentIndex = current;
    // One Tab stop, landing on the helmet worn; the arrows pick among them.
    auto& tabStop = row.AddComponent<UiTabGroup>();
    tabStop.arrowsChoose = true;
    tabStop.entry = [rowRef = Ref<Entity>(&row), groupRef = Ref<ToggleButtonsGroup>(&group)] {
        Entity* e = rowRef.Get();
        const ToggleButtonsGroup* g = groupRef.Get();
        Entity* chosen = e && g ? e->FindChild(N::AvatarButton(g->CurrentIndex)) : nullptr;
        return chosen ? static_cast<Component*>(chosen->GetComponent<Button>()) : nullptr;
    };
    for (size_t i = 0; i < avatars.size(); ++i) {
        const int index = static_cast<int>(i);
        Button& b = MakeButton(row, N::AvatarButton(index), "", ButtonStyle::Secondary, Left,
                               {size, size}, {static_cast<float>(i) * (size + Gap), 0});
        b.GetEntity().FindChild("Label")->SetActive(false);
        Image& face = *b.GetEntity().GetComponent<Image>();
        face.sprite = avatars[i];
        face.type = ImageType::Simple;  // a picture, not a stretchable button face
        face.color = Color::White();
        face.cornerRadius = size / 2;  // round like the helmet, so the keys' ring is a circle
        auto& toggle = b.GetEntity().AddComponent<ToggleButtonControl>();
        toggle.isGrouped = true;
        toggle.buttonsGroup = &group;
        toggle.prefsKey = "avatarPick" + std::to_string(index);
        toggle.CurrentStatus = index == current;
        toggle.ActiveSprite = toggle.DeactiveSprite = avatars[i];
        toggle.ActiveColor = Color::White();
        toggle.DeactiveColor = FromHex(0xFFFFFF, 0.35f);
    }
    return group;
}

// The on-screen letters under the helmets: A-J, K-T, then U-Z with shift and delete. Hidden
// until a player without a keyboard needs them (NameKeyboard).
void BuildNameKeyboard(Entity& popup, Entity& panel, InputField& input) {
    Entity& keys = panel.GetScene()->CreateEntity(N::NameKeyboard, &panel);
    const float rowWidth = 10 * kKeyWidth + 9 * (Gap / 2);
    const float height = 3 * kKeyHeight + 2 * (Gap / 2);
    Place(keys, Top, {rowWidth, height}, {0, -kKeysTop});

    auto& keyboard = popup.AddComponent<NameKeyboard>();
    // A tap on the field brings the keys too: a mouse or a finger may be all the player has.
    input.onTapped.AddSceneListener([ref = Ref<NameKeyboard>(&keyboard)] {
        if (ref) ref->Show();
    });
    input.onSubmit.AddSceneListener([ref = Ref<NameKeyboard>(&keyboard)](const std::string&) {
        if (ref) ref->FieldSubmitted();
    });
    keyboard.field = &input;
    keyboard.keys = &keys;
    keyboard.panel = panel.GetComponent<RectLayout>();
    keyboard.tallPanel = panel.GetComponent<PortraitLayout>();
    keyboard.grownHeight = kRegistrationHeight + height + Gap;
    keyboard.letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    Ref<NameKeyboard> ref(&keyboard);

    const float step = kKeyWidth + Gap / 2;
    const float wideKey = 2 * kKeyWidth + Gap / 2;
    for (int i = 0; i < 26; ++i) {
        const int row = i / 10;
        const int column = i % 10;
        const std::string letter(1, keyboard.letters[static_cast<size_t>(i)]);
        Button& key = MakeButton(
            keys, N::LetterKey(letter[0]), letter, ButtonStyle::Secondary, TopLeft,
            {kKeyWidth, kKeyHeight},
            {static_cast<float>(column) * step, -static_cast<float>(row) * (kKeyHeight + Gap / 2)});
        keyboard.letterLabels.push_back(key.GetEntity().FindChild("Label")->GetComponent<Text>());
        OnTap(key, [ref, i] {
            if (ref) ref->PressLetter(i);
        });
    }
    const float lastRow = -2 * (kKeyHeight + Gap / 2);
    Button& shift = MakeButton(keys, N::ShiftKey, "SHIFT", ButtonStyle::Secondary, TopLeft,
                               {wideKey, kKeyHeight}, {6 * step, lastRow});
    Button& del = MakeButton(keys, N::DeleteKey, "DEL", ButtonStyle::Danger, TopLeft,
                             {wideKey, kKeyHeight}, {8 * step, lastRow});
    for (Button* b : {&shift, &del})
        b->GetEntity().FindChild("Label")->GetComponent<Text>()->fontSize = BodySize;
    OnTap(shift, [ref] {
        if (ref) ref->PressShift();
    });
    OnTap(del, [ref] {
        if (ref) ref->PressDelete();
    });
    keys.SetActive(false);
}

RgistrationUI& BuildRegistration(MenuContext& menu) {
    Entity& fader = menu.scene.CreateEntity(N::RegistrationFader, &menu.canvas);
    Stretch(fader);
    auto& fade = fader.AddComponent<UIScreenFader>();
    fade.disableAndEnableAfterFade = true;
    fade.Speed = kFadeSpeed;

    Entity& popup = menu.scene.CreateEntity(N::RegistrationPanel, &fader);
    Stretch(popup);
    popup.AddComponent<CanvasGroup>().alpha = 0;
    Image& dim = MakeRect(popup, "Dim", Dim);
    Stretch(dim.GetEntity());
    MakeTapTarget(dim);
    Entity& panel = MakePanel(popup, "Panel", Center, {720, kRegistrationHeight}, {0, 0}, true);
    // Portrait: as wide as the window less its margins.
    PlaceTall(panel, Center, {720, kRegistrationHeight}, {0, 0}, (720 - 2 * Gap) / 720.0f);
    Text& title = MakeLabel(panel, "Heading", "WHO'S DRIVING?", HeadingSize, TextOnPanel, true);
    Place(title.GetEntity(), Top, {640, 56}, {0, -Margin});

    Text& nameCaption = MakeLabel(panel, "NameCaption", "YOUR NAME", SmallSize, TextMuted, true);
    Place(nameCaption.GetEntity(), Top, {480, 24}, {0, -90});
    Image& field = MakeRect(panel, N::NameInput, FromHex(0xFFFFFF), 12);
    Place(field.GetEntity(), Top, {480, ButtonHeight}, {0, -116});
    MakeTapTarget(field);
    auto& input = field.GetEntity().AddComponent<InputField>();
    input.maxCharacters = kMaxNameCharacters;
    input.placeholder = "Your name";
    Text& error = MakeLabel(panel, N::NameError, "", BodySize, Danger, true);
    Place(error.GetEntity(), Top, {640, 30}, {0, -192});
    // What makes a name, inside the field's right end until the name has it.
    Text& hint = MakeLabel(field.GetEntity(), N::NameHint, "3 or more letters", SmallSize + 2,
                           Theme::Locked, true, Align::Right);
    Place(hint.GetEntity(), Right, {220, 40}, {-16, 0});
    input.onValueChanged.AddSceneListener(
        [hintRef = Ref<Text>(&hint), errorRef = Ref<Text>(&error)](const std::string& name) {
            const bool valid = RgistrationUI::CharacterCount(name) >= RgistrationUI::kMinNameLength;
            if (hintRef) hintRef->GetEntity().SetActive(!valid);
            // The message of a refused submit goes once the name would pass.
            if (valid && errorRef) errorRef->GetEntity().SetActive(false);
        });
    Text& helmetCaption =
        MakeLabel(panel, "HelmetCaption", "PICK A HELMET", SmallSize, TextMuted, true);
    Place(helmetCaption.GetEntity(), Top, {480, 24}, {0, -232});

    const std::vector<std::shared_ptr<Sprite>> avatars = MenuArt::Avatars();
    ToggleButtonsGroup& group = BuildAvatarPicker(panel, avatars);

    Button& go = MakeButton(panel, N::RegisterButton, "LET'S GO", ButtonStyle::Primary, BottomRight,
                            {240, ButtonHeight}, {-Margin, Margin});
    Button& close = MakeButton(panel, N::RegistrationCloseButton, "CLOSE", ButtonStyle::Secondary,
                               BottomLeft, {200, ButtonHeight}, {Margin, Margin});
    // Drawn after the buttons, so Tab still goes from the name straight on to them.
    BuildNameKeyboard(popup, panel, input);
    // Typing goes into the name as soon as the panel is up.
    popup.AddComponent<FocusOnShow>().target = &input;
    if (RegistrationManager::IsUserRegistered()) {
        popup.SetActive(false);
    } else {
        // The first start opens on the panel itself, fully up from the first frame: a fade
        // would let the welcome panel and the car's name below show through it.
        popup.GetComponent<CanvasGroup>()->alpha = 1;
        fade.alpha = 100;
    }

    auto& ui = fader.AddComponent<RgistrationUI>();
    ui.nameInput = &input;
    ui.errorText = &error;
    ui.usernameText = {menu.profileName};
    ui.AvatarsImages = {menu.profileAvatar};
    ui.Avatars = avatars;
    ui.RegistrationUI = &fade;
    ui.AvatarGroup = &group;

    Ref<RgistrationUI> uiRef(&ui);
    Ref<UIScreenFader> fadeRef(&fade);
    OnTap(go, [uiRef] {
        if (uiRef) uiRef->RegisterUser();
    });
    // Enter in the name is LET'S GO; a name still too short keeps the keyboard to be mended.
    input.onSubmit.AddSceneListener(
        [uiRef, inputRef = Ref<InputField>(&input)](const std::string&) {
            if (uiRef) uiRef->RegisterUser();
            InputField* field = inputRef.Get();
            if (field &&
                RgistrationUI::CharacterCount(field->GetText()) < RgistrationUI::kMinNameLength)
                UiTextInput::Focus(*field);
        });
    OnTap(close, [fadeRef] {
        // The first registration cannot be skipped: the game greets the player by name.
        if (fadeRef && RegistrationManager::IsUserRegistered()) fadeRef->FadeOut();
    });
    if (menu.profileButton)
        OnTap(*menu.profileButton, [uiRef] {
            if (uiRef) uiRef->ShowRegistrationUI();
        });
    // Closing is for a profile that exists; the first one must be made.
    close.GetEntity().AddComponent<UsableWhenRegistered>();
    return ui;
}

}  // namespace

// Builds the three popups around one DailyRewards component and registers them for the back key.
// They are created from the bottom up, as later ones lie on top, but MenuNavigator wants the
// top-most first, so they are added in reverse: registration, daily reward, starting reward. A new
// popup must take the matching place in both orders.
void BuildProfilePopups(MenuContext& menu) {
    // An entity of its own, so hiding a popup does not switch off the component that runs the
    // rewards.
    Entity& rewardsEntity = menu.scene.CreateEntity("Rewards");
    auto& rewards = rewardsEntity.AddComponent<DailyRewards>();
    rewards.AssetsIcons = MenuArt::RewardIcons();

    // Drawn in this order: the registration lies over the starting reward, which shows once
    // the panel has faded out.
    Entity& starting = BuildStartingReward(menu, rewards);
    rewards.StartingReward = &starting;
    Entity& daily = BuildDailyReward(menu, rewards);
    RgistrationUI& registration = BuildRegistration(menu);

    // The handler needs only the fader: closing goes through a fade out, as with the close button,
    // and not by switching the panel off.
    Ref<UIScreenFader> fade = registration.RegistrationUI;
    Ref<Entity> dailyRef(&daily);
    menu.navigator.popups.push_back(
        {Ref<Entity>(registration.GetEntity().FindChild(N::RegistrationPanel)), [fade] {
             // Refusing leaves the panel open, yet MenuNavigator still treats the key as used, so
             // nothing below it closes.
             if (!fade || !RegistrationManager::IsUserRegistered()) return false;
             fade->FadeOut();
             return true;
         }});
    // The back key only hides the daily reward; DailyRewardClaim is called by the claim button
    // alone.
    menu.navigator.popups.push_back({dailyRef, [dailyRef] {
                                         if (dailyRef) dailyRef->SetActive(false);
                                         return true;
                                     }});
    // The starting reward waits for its claim.
    menu.navigator.popups.push_back({Ref<Entity>(&starting), [] { return false; }});
}

}  // namespace sd

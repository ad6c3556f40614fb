/*
 * Supplies the menu's pictures as sprites, taking the packaged art where Theme::Art finds it and a
 * plain coloured sprite where it doesn't. Callers pick by position, so the order of both lists
 * matters.
 */
#include "scenes/MenuArt.h"

#include "scenes/Theme.h"

namespace sd {

// The palette needs one colour for each of the kAvatarCount avatars, since the loop indexes it
// with the same number.
std::vector<std::shared_ptr<Sprite>> MenuArt::Avatars() {
    // Without the packaged avatars, each one is a colour of the palette.
    const Color colours[kAvatarCount] = {
        Theme::Primary, Theme::Success,           Theme::Blue,
        Theme::Danger,  Theme::FromHex(0x9B6DFF), Theme::FromHex(0xFF7AB6)};
    std::vector<std::shared_ptr<Sprite>> out;
    for (int i = 0; i < kAvatarCount; ++i) {
        auto art = Theme::Art("ui/avatars/Avatar" + std::to_string(i));
        out.push_back(art ? art : Theme::SolidSprite(colours[i], "Avatar" + std::to_string(i)));
    }
    return out;
}

std::vector<std::shared_ptr<Sprite>> MenuArt::RewardIcons() {
    auto icon = [](const char* art, Color fallback, const char* name) {
        auto sprite = Theme::Art(art);
        return sprite ? sprite : Theme::SolidSprite(fallback, name);
    };
    return {icon("icons/Diamond", Theme::FromHex(0x5BD8F0), "IconDiamonds"),
            icon("icons/Coin", Theme::Primary, "IconMoney"),
            icon("icons/Xp", Theme::FromHex(0x9B6DFF), "IconXP")};
}

}  // namespace sd

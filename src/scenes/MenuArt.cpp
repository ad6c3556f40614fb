#include "scenes/MenuArt.h"

#include "scenes/Theme.h"

namespace sd {

std::vector<std::shared_ptr<Sprite>> MenuArt::Avatars() {
    // Until the avatar art exists, each avatar is a colour of the palette.
    const Color colours[kAvatarCount] = {Theme::Primary,           Theme::Success,
                                         Theme::FromHex(0x3B9EFF), Theme::Danger,
                                         Theme::FromHex(0x9B6DFF), Theme::FromHex(0xFF7AB6)};
    std::vector<std::shared_ptr<Sprite>> out;
    for (int i = 0; i < kAvatarCount; ++i)
        out.push_back(Theme::SolidSprite(colours[i], "Avatar" + std::to_string(i)));
    return out;
}

std::vector<std::shared_ptr<Sprite>> MenuArt::RewardIcons() {
    return {Theme::SolidSprite(Theme::FromHex(0x5BD8F0), "IconDiamonds"),
            Theme::SolidSprite(Theme::Primary, "IconMoney"),
            Theme::SolidSprite(Theme::FromHex(0x9B6DFF), "IconXP")};
}

}  // namespace sd

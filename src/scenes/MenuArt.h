#pragma once
#include <memory>
#include <vector>

#include "platform/render/Sprite.h"

namespace sd {

// The pictures of the menu's profile and rewards.
class MenuArt {
public:
    static constexpr int kAvatarCount = 6;
    // The six avatars, by avatar index.
    static std::vector<std::shared_ptr<Sprite>> Avatars();
    // The reward icons by the daily rewards' index: 0 diamonds, 1 money, 2 XP.
    static std::vector<std::shared_ptr<Sprite>> RewardIcons();
};

}  // namespace sd

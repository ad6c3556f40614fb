#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace sd {

// Tints the image on its entity with a random colour of a list at each tap.
class RandomColorOnClick : public Component {
    SD_COMPONENT(RandomColorOnClick)
public:
    std::vector<Color> Colors;

    void OnEnable() override;
    void Change();
};

}  // namespace sd

#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sd {

// A text label of the user interface. The text may carry rich-text tags such as <size="150">,
// which the drawing backend reads.
class Text : public Component {
    SD_COMPONENT(Text)
public:
    std::string text;
    Color color{0.196f, 0.196f, 0.196f, 1};
    int fontSize = 14;  // pixels
};

}  // namespace sd

#pragma once
#include "platform/core/Component.h"

namespace sd {

// Opacity and reachability of a panel and everything under it (fades, modal panels).
class CanvasGroup : public Component {
    SD_COMPONENT(CanvasGroup)
public:
    float alpha = 1;                  // opacity 0..1, multiplied into the groups below
    bool interactable = true;         // false makes every control below unusable
    bool blocksRaycasts = true;       // false lets the pointer pass through to what lies behind
    bool ignoresGroupsAbove = false;  // true: groups above have no say below this one
};

}  // namespace sd

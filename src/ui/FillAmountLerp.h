#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace sd {

// Animates the fill of the image on its entity with a percent label.
class FillAmountLerp : public Component {
    SD_COMPONENT(FillAmountLerp)
public:
    Ref<Text> PercentageShow;
    float m_TimeForLerpInSeconds = 0.5f;
    float m_ActualLerpTime = 0;
    float m_FromLerp = 0;
    float m_ToLerp = 1;
    bool lerp = false;
    float lastFrom = 0;

    void Fill(float to);
    void OnUpdate() override;
};

}  // namespace sd

/*
 * Fill sets the goal and OnUpdate moves the image and label towards it frame by frame, then stops
 * itself.
 */
#include "ui/FillAmountLerp.h"

#include <cmath>
#include <string>

#include "platform/ui/Image.h"

namespace sd {

void FillAmountLerp::Fill(float to) {
    m_FromLerp = lastFrom;
    m_ToLerp = to;
    lerp = true;
}

void FillAmountLerp::OnUpdate() {
    if (!lerp) return;
    m_ActualLerpTime += Time::DeltaTime();
    float t = Clamp01(m_ActualLerpTime / m_TimeForLerpInSeconds);
    // From 0.2 to 0.8, at 0.25 of 0.5 seconds, t is 0.5 and v is 0.5, shown as "50%".
    float v = m_FromLerp + (m_ToLerp - m_FromLerp) * t;
    // Whole percent, halves away from zero.
    if (PercentageShow)
        PercentageShow->text = std::to_string(static_cast<long>(std::round(v * 100))) + "%";
    if (Image* image = GetComponent<Image>()) image->SetFillAmount(v);
    lastFrom = v;
    if (m_ActualLerpTime >= m_TimeForLerpInSeconds) {
        lerp = false;
        m_ActualLerpTime = 0;
    }
}

}  // namespace sd

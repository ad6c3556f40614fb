#include "gameplay/MeshRendererBlinker.h"

#include "platform/core/Entity.h"

namespace sd {

void MeshRendererBlinker::Blink(int count) {
    if (count > 1) blinkColor = Color::Red();
    if (!collected_) {
        collected_ = true;
        for (MeshRenderer* renderer : GetEntity().GetComponentsInChildren<MeshRenderer>(true)) {
            renderers.emplace_back(renderer);
            for (const MaterialRef& material : renderer->Materials())
                if (material) materialsColors.emplace(material, material->color);
        }
    }
    // A running blink goes on, with the new colour if it changed.
    if (!blinkRoutine.IsRunning()) blinkRoutine = StartRoutine(BlinkRoutine());
}

void MeshRendererBlinker::SetColors(bool blinking) {
    for (auto& [material, original] : materialsColors)
        material->color = blinking ? blinkColor : original;
}

Routine MeshRendererBlinker::BlinkRoutine() {
    for (int i = 0; i < totalBlinks; ++i) {
        SetColors(true);
        co_await Wait(delay);
        SetColors(false);
        co_await Wait(delay);
    }
}

void MeshRendererBlinker::OnDisable() {
    if (collected_) SetColors(false);
    // The routine outlives a disable otherwise; a later blink would then run a second one.
    StopRoutine(blinkRoutine);
    blinkRoutine = RoutineHandle();
}

}  // namespace sd

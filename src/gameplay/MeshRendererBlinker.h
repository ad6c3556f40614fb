#pragma once
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace sd {

// Flashes an obstacle's materials when the game manager counts a hit on it: the first hit in
// the set colour, later ones in red, a few blinks of `delay` seconds on and off each.
class MeshRendererBlinker : public Component {
    SD_COMPONENT(MeshRendererBlinker)
public:
    // ---- settings ----
    Color blinkColor{255, 150, 150, 1};  // kept beyond 0..1 as the level data has it
    float delay = 0.3f;                  // seconds per half blink
    int totalBlinks = 3;                 // blinks per run

    // ---- state ----
    std::vector<Ref<MeshRenderer>> renderers;      // collected at the first blink
    RoutineHandle blinkRoutine;                    // the blink routine while it runs
    std::map<MaterialRef, Color> materialsColors;  // each material's colour before the first blink

    // `count` is the number of the counted collision, 1 for the first.
    void Blink(int count);
    bool IsBlinking() const { return blinkRoutine.IsRunning(); }
    bool RenderersCollected() const { return collected_; }

    // Switching it off ends a run; the recorded colours are put back.
    void OnDisable() override;

private:
    Routine BlinkRoutine();
    void SetColors(bool blinking);

    bool collected_ = false;
};

}  // namespace sd

#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace sd {

// Reads the meshes of the asset catalogue (the levels' surfaces are most of their bytes) while
// the player is in the menu: their files parsed on a thread, the meshes made of them a few
// milliseconds a frame; and has the level's music decoded on a
// thread of its own, so that the load of a level does not read them in one long frame; and
// has the renderer make its first scaled-up copy of the 3D view here, not in the level. Only where
// frames have a load budget (the window); what is left when the menu goes is read by the load
// itself.
class LevelDataWarmUp : public Component {
    SD_COMPONENT(LevelDataWarmUp)
public:
    // ---- settings ----
    double budgetMs = 3;         // of a menu frame
    double coveredBudgetMs = 6;  // of a frame under the loading screen

    // ---- state ----
    bool done = false;

    void OnUpdate() override;

private:
    std::vector<std::string> meshes_;
    size_t next_ = 0;
    bool listed_ = false;
};

}  // namespace sd

#include "scenes/BuildList.h"

namespace sd {

// The scenes are filled in as their subsystems land; each builder makes the scene's entities.
std::vector<SceneEntry> GameBuildList() {
    return {
        {"Menu", [](Scene& s) { s.CreateEntity("Menu"); }},
        {"Garage", [](Scene& s) { s.CreateEntity("Garage"); }},
        {"Game", [](Scene& s) { s.CreateEntity("Level"); }},
    };
}

}  // namespace sd

#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace sd {

class Entity;
class Scene;

// Builds a designed level from its JSON description (docs/xcry-authored-scenes.md) into a
// scene and returns the root. Unknown keys, component types and asset ids are errors that
// name them and where they are (the path of names from the root).
Entity& BuildAuthoredScene(const nlohmann::json& root, Scene& scene);

}  // namespace sd

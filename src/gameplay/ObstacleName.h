#pragma once
#include <string>

namespace sd {

class Entity;

// What a player would call the thing the car hit ("concrete barrier", "traffic car", "tree"),
// from the entity or its nearest named ancestor; the entity's own name, lower case, when the
// level names it otherwise.
std::string ObstacleName(const Entity& hit);

}  // namespace sd

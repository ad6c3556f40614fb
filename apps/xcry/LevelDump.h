#pragma once
#include <string>

namespace sd {

class Entity;

// One line of JSON for a built entity: identity, world pose, local scale and its components
// with their applied settings (assets by id). Floats in their shortest round-trip form.
// `meshCounts` adds the vertex and triangle counts of each mesh filter's mesh.
std::string EntityJson(Entity& entity, bool meshCounts);

}  // namespace sd

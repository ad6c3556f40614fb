/*
 * Copies a material's settings into an instance that shares its texture.
 */
#include "platform/render/Material.h"

namespace sd {

MaterialRef Material::Instantiate() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

}  // namespace sd

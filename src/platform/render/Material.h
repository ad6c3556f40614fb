#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace sd {

class Material;
using MaterialRef = std::shared_ptr<Material>;

// Surface settings shared by renderers as an asset; renderers that need their own values
// get a copy (an instance) of it.
class Material {
public:
    std::string name;
    Color color = Color::White();          // main colour
    std::shared_ptr<Texture> mainTexture;  // may be empty
    Vector2 mainTextureOffset;             // in texture widths and heights
    Vector2 mainTextureScale{1, 1};

    static MaterialRef Create(std::string name = "Material") {
        auto m = std::make_shared<Material>();
        m->name = std::move(name);
        return m;
    }
    // A copy named "<name> (Instance)", which renderers hand out as their own materials.
    MaterialRef Instantiate() const;
};

}  // namespace sd

#pragma once
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace sd {

enum class ScrollDirections { X = 0, Y = 1 };

// Scrolls the main texture of a material.
class TextureScroll : public Component {
    SD_COMPONENT(TextureScroll)
public:
    bool UseMeshRender = false;  // kept as data; not consulted
    bool UseMaterial = false;    // kept as data; not consulted
    Ref<MeshRenderer> meshRenderer;
    std::shared_ptr<Material> material;
    float Speed = 0;  // texture widths per second
    ScrollDirections ScrollDirection = ScrollDirections::X;
    bool InverseDirection = false;
    Vector2 scroll;

    void OnEnable() override;
    void OnUpdate() override;
};

}  // namespace sd

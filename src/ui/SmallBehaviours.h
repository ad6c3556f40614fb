#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace sd {

// Switches a target on and off, every OnOffDelay seconds, for as long as it lives.
class AutoEnableDisable : public Component {
    SD_COMPONENT(AutoEnableDisable)
public:
    float OnOffDelay = 1;  // seconds
    Ref<Entity> target;

    void OnStart() override { StartRoutine(Loop()); }
    Routine Loop();
};

// Raises an event once, some seconds after it starts.
class OnStartEvent : public Component {
    SD_COMPONENT(OnStartEvent)
public:
    Event<> onStart;  // camel case: the engine's own start callback carries the other spelling
    float DelayAfterStart = 0;  // seconds

    void OnStart() override { StartRoutine(Raise()); }
    Routine Raise();
};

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

// Animates the fill of the image on its entity with a percent label.
class FillAmountLerp : public Component {
    SD_COMPONENT(FillAmountLerp)
public:
    Ref<Text> PercentageShow;
    float m_TimeForLerpInSeconds = 0.5f;
    float m_ActualLerpTime = 0;
    float m_FromLerp = 0;
    float m_ToLerp = 1;
    bool lerp = false;
    float lastFrom = 0;

    void Fill(float to);
    void OnUpdate() override;
};

// Tints the image on its entity with a random colour of a list at each tap.
class RandomColorOnClick : public Component {
    SD_COMPONENT(RandomColorOnClick)
public:
    std::vector<Color> Colors;

    void OnEnable() override;
    void Change();
};

// Turns a model by dragging across it, with a slowing spin after release.
class ObjectDragRotate : public Component {
    SD_COMPONENT(ObjectDragRotate)
public:
    float rotationSpeed = 0;
    float _rotationVelocity = 0;  // degrees per frame
    bool _dragged = false;

    void OnPointerEvent(const PointerEvent& event) override;
    void OnUpdate() override;
};

}  // namespace sd

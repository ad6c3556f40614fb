#pragma once
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"

namespace sd {

class Engine;

// The ghost: while a level with a kept best run is driven, the best run plays again from its
// input log in an engine of its own (its own physics world, traffic and random numbers, so it
// touches nothing of the player's), stepped frame for frame with the game; a see-through copy
// of its car is drawn in the player's scene and collides with nothing. Hidden by the settings'
// ghost switch, and gone once the level ends.
class GhostRunner : public Component {
    SD_COMPONENT(GhostRunner)
public:
    static constexpr std::string_view kGhostKey = "GHOST_ON";  // "true"/"false"; default on
    static constexpr float kAlpha = 0.35f;                     // the copy's opacity

    GhostRunner();
    // A copy (from a template) starts without a ghost of its own.
    GhostRunner(const GhostRunner& other) : Component(other) {}
    ~GhostRunner() override;

    // The ghost's engine while it runs, null without a ghost.
    Engine* GhostEngine() const { return ghost_.get(); }
    // The copy of the ghost's car in this scene; empty before it appears.
    Entity* Visual() const { return visual_.Get(); }

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Stop();
    void MakeVisual();

    std::unique_ptr<Engine> ghost_;
    Ref<Entity> visual_;
    // Each drawn part of the copy and the ghost car's part it follows.
    std::vector<std::pair<Ref<Entity>, Ref<Entity>>> parts_;
    bool finishRemoved_ = false;
};

// The ghost engine's only scene: the level scene's play without its screens, music and
// controls, replaying the log handed to it.
void BuildGhostLevelScene(Scene& scene);

}  // namespace sd

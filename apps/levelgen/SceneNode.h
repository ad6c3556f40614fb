#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

#include "levelgen/RoadPath.h"

namespace sd {

using SceneJson = nlohmann::ordered_json;

// One entity of an authored scene (docs/xcry-authored-scenes.md), built up by chained calls.
// Numbers are rounded to millimetres so that the scenes read well and diff small.
class SceneNode {
public:
    explicit SceneNode(const std::string& name);

    SceneNode& Static();
    SceneNode& Tag(const std::string& tag);
    SceneNode& Layer(int layer);
    SceneNode& Inactive();
    SceneNode& Position(Vector3 p);
    SceneNode& Rotation(Vector3 euler);
    SceneNode& Scale(Vector3 s);
    SceneNode& Place(const PlacedBox& box);
    SceneNode& Component(SceneJson component);
    SceneNode& Child(SceneNode child);
    // A mesh filter and renderer; a collider is added separately.
    SceneNode& Look(const std::string& mesh, std::initializer_list<const char*> materials,
                    bool shadows = true);

    size_t ChildCount() const;
    const SceneJson& Json() const { return json_; }

private:
    SceneJson json_;
};

SceneJson BoxColliderJson(const char* physicsMaterial);
// A box of its own size (in the entity's frame, before scaling).
SceneJson BoxColliderJson(const char* physicsMaterial, Vector3 size);
SceneJson TriggerBoxJson(Vector3 size);
SceneJson ConvexMeshColliderJson(const std::string& mesh, const char* physicsMaterial);
SceneJson BreakableJson(double mass, double forcePercentages, bool disableCollider);
SceneJson BlinkerJson(Color color, double delay, int blinks);
SceneJson MarkerJson(const char* type);

// Rounds to millimetres (and turns -0 into 0).
double Tidy(double v);

// The scene as text: one entity a line, children indented below their parent.
std::string DumpScene(const SceneJson& root);
// The entities of a scene: the root and every descendant.
int CountEntities(const SceneJson& root);

}  // namespace sd

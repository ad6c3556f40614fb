/*
 * Builds the JSON tree of a scene and writes it out as text. Setters on a node return the node
 * itself so that calls chain, and the free functions make the component objects that are handed to
 * it. A finished child is moved into its parent's JSON, so trees are put together from the leaves
 * up. Numbers from vectors, colours and the breakable and blinker settings are rounded on the way
 * in, which keeps the text short and steady.
 */
#include "levelgen/SceneNode.h"

#include <cmath>

namespace sd {
namespace {

SceneJson Vec(Vector3 v) { return SceneJson::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)}); }

// Writes one entity per line, indented by depth, with its children last. The entity is dumped
// without them, its closing brace is taken off, and the children and a new "]}" follow. An empty
// children array is left out.
void DumpEntity(const SceneJson& e, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    SceneJson flat = e;
    flat.erase("children");
    std::string text = flat.dump();
    auto children = e.find("children");
    if (children == e.end() || children->empty()) {
        out += text;
        return;
    }
    text.pop_back();  // the closing brace comes after the children
    out += text;
    // An entity with nothing but children is down to a lone "{" here, and a comma after it would
    // be invalid JSON.
    out += text.size() > 1 ? ",\"children\":[\n" : "\"children\":[\n";
    for (size_t i = 0; i < children->size(); ++i) {
        DumpEntity((*children)[i], depth + 1, out);
        out += i + 1 < children->size() ? ",\n" : "\n";
    }
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += "]}";
}

}  // namespace

double Tidy(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;
}

SceneNode::SceneNode(const std::string& name) { json_["name"] = name; }

SceneNode& SceneNode::Static() {
    json_["static"] = true;
    return *this;
}
SceneNode& SceneNode::Tag(const std::string& tag) {
    json_["tag"] = tag;
    return *this;
}
SceneNode& SceneNode::Layer(int layer) {
    json_["layer"] = layer;
    return *this;
}
SceneNode& SceneNode::Inactive() {
    json_["active"] = false;
    return *this;
}
SceneNode& SceneNode::Position(Vector3 p) {
    json_["position"] = Vec(p);
    return *this;
}
SceneNode& SceneNode::Rotation(Vector3 euler) {
    // A rotation that rounds to zero writes no key, and so leaves one set earlier as it was.
    if (Tidy(euler.x) != 0 || Tidy(euler.y) != 0 || Tidy(euler.z) != 0)
        json_["rotation"] = Vec(euler);
    return *this;
}
SceneNode& SceneNode::Scale(Vector3 s) {
    json_["scale"] = Vec(s);
    return *this;
}
SceneNode& SceneNode::Place(const PlacedBox& box) {
    return Position(box.position).Rotation(box.rotation).Scale(box.scale);
}

// Appends, unlike the setters above, which overwrite their key. Components keep the order of the
// calls.
SceneNode& SceneNode::Component(SceneJson component) {
    json_["components"].push_back(std::move(component));
    return *this;
}

// Takes the child by value, so changes made afterwards to the caller's node don't reach the tree.
// Finish a child before adding it.
SceneNode& SceneNode::Child(SceneNode child) {
    json_["children"].push_back(std::move(child.json_));
    return *this;
}

// Adds two components, the mesh and its renderer, with the materials in the order given. The
// shadow key is written only to turn shadows off.
SceneNode& SceneNode::Look(const std::string& mesh, std::initializer_list<const char*> materials,
                           bool shadows) {
    Component({{"type", "MeshFilter"}, {"mesh", mesh}});
    SceneJson renderer{{"type", "MeshRenderer"}, {"materials", SceneJson::array()}};
    for (const char* m : materials) renderer["materials"].push_back(m);
    if (!shadows) renderer["castShadows"] = 0;
    return Component(std::move(renderer));
}

// Counts direct children only; CountEntities walks the whole tree.
size_t SceneNode::ChildCount() const {
    auto it = json_.find("children");
    return it == json_.end() ? 0 : it->size();
}

SceneJson BoxColliderJson(const char* physicsMaterial) {
    return {{"type", "BoxCollider"}, {"material", physicsMaterial}};
}

SceneJson BoxColliderJson(const char* physicsMaterial, Vector3 size) {
    return {{"type", "BoxCollider"}, {"size", Vec(size)}, {"material", physicsMaterial}};
}

SceneJson TriggerBoxJson(Vector3 size) {
    return {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(size)}};
}

SceneJson ConvexMeshColliderJson(const std::string& mesh, const char* physicsMaterial) {
    return {
        {"type", "MeshCollider"}, {"convex", true}, {"mesh", mesh}, {"material", physicsMaterial}};
}

SceneJson BreakableJson(double mass, double forcePercentages, bool disableCollider) {
    return {{"type", "BreakableObjects"},
            {"Mass", Tidy(mass)},
            {"ForcePercentages", Tidy(forcePercentages)},
            {"disableCollider", disableCollider}};
}

SceneJson BlinkerJson(Color color, double delay, int blinks) {
    return {{"type", "MeshRendererBlinker"},
            {"blinkColor",
             SceneJson::array({Tidy(color.r), Tidy(color.g), Tidy(color.b), Tidy(color.a)})},
            {"delay", Tidy(delay)},
            {"totalBlinks", blinks}};
}

SceneJson MarkerJson(const char* type) { return {{"type", type}}; }

// Includes the root itself: a root with two children, one of which has a child, counts 4.
int CountEntities(const SceneJson& root) {
    int n = 1;
    if (auto children = root.find("children"); children != root.end())
        for (const SceneJson& c : *children) n += CountEntities(c);
    return n;
}

std::string DumpScene(const SceneJson& root) {
    std::string out;
    DumpEntity(root, 0, out);
    out += "\n";
    return out;
}

}  // namespace sd

#include "xcry/AuthorScene.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "gameplay/BreakableObjects.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetDatabase.h"
#include "xcry/XCombine.h"

namespace sd {
namespace {

using nlohmann::json;

// Where in the scene file a value sits, for messages: "Level/Cones/Cone_3, component 1 (BoxCollider)".
struct Where {
    std::string text;
    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error(text + ": " + what); }
};

void CheckKeys(const json& obj, const Where& at, std::initializer_list<const char*> allowed) {
    for (auto& item : obj.items()) {
        const std::string& key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
            at.Fail("unknown key \"" + key + "\"");
        }
    }
}

bool Bool(const json& obj, const char* key, bool fallback, const Where& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) at.Fail(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

float Float(const json& obj, const char* key, float fallback, const Where& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) at.Fail(std::string("\"") + key + "\" must be a number");
    return it->get<float>();
}

int Int(const json& obj, const char* key, int fallback, const Where& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number_integer()) at.Fail(std::string("\"") + key + "\" must be a whole number");
    return it->get<int>();
}

std::string String(const json& obj, const char* key, const std::string& fallback, const Where& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_string()) at.Fail(std::string("\"") + key + "\" must be a text");
    return it->get<std::string>();
}

Vector3 Vec(const json& obj, const char* key, Vector3 fallback, const Where& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number()) {
        at.Fail(std::string("\"") + key + "\" must be a list of three numbers");
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

Color Colour(const json& obj, const char* key, Color fallback, const Where& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_array() || it->size() != 4) at.Fail(std::string("\"") + key + "\" must be a list of four numbers");
    float c[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!(*it)[i].is_number()) at.Fail(std::string("\"") + key + "\" must be a list of four numbers");
        c[i] = (*it)[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

// An asset id or null; `get` resolves the id through the asset database.
template <class Ref, class Get>
Ref Asset(const json& obj, const char* key, const Where& at, Get get) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    if (!it->is_string()) at.Fail(std::string("\"") + key + "\" must be an asset id or null");
    try {
        return get(it->get<std::string>());
    } catch (const std::exception& e) {
        at.Fail(std::string("\"") + key + "\": " + e.what());
    }
}

void AddComponent(Entity& entity, const json& c, const Where& at) {
    if (!c.is_object()) at.Fail("a component must be a JSON object");
    std::string type = String(c, "type", "", at);
    if (type == "BoxCollider") {
        CheckKeys(c, at, {"type", "isEnabled", "isTrigger", "material", "center", "size"});
        auto& box = entity.AddComponent<BoxCollider>();
        box.isTrigger = Bool(c, "isTrigger", box.isTrigger, at);
        box.sharedMaterial = Asset<PhysicsMaterialRef>(c, "material", at, &AssetDatabase::GetPhysicsMaterial);
        box.center = Vec(c, "center", box.center, at);
        box.size = Vec(c, "size", box.size, at);
        box.SetEnabled(Bool(c, "isEnabled", true, at));
    } else if (type == "MeshCollider") {
        CheckKeys(c, at, {"type", "convex", "isTrigger", "cookingOptions", "material", "mesh", "isEnabled"});
        auto& mc = entity.AddComponent<MeshCollider>();
        mc.convex = Bool(c, "convex", mc.convex, at);
        mc.isTrigger = Bool(c, "isTrigger", mc.isTrigger, at);
        mc.cookingOptions = Int(c, "cookingOptions", mc.cookingOptions, at);
        mc.sharedMaterial = Asset<PhysicsMaterialRef>(c, "material", at, &AssetDatabase::GetPhysicsMaterial);
        mc.sharedMesh = Asset<MeshRef>(c, "mesh", at, &AssetDatabase::GetMesh);
        mc.SetEnabled(Bool(c, "isEnabled", true, at));
    } else if (type == "MeshFilter") {
        CheckKeys(c, at, {"type", "mesh"});
        entity.AddComponent<MeshFilter>().sharedMesh = Asset<MeshRef>(c, "mesh", at, &AssetDatabase::GetMesh);
    } else if (type == "MeshRenderer") {
        CheckKeys(c, at, {"type", "materials", "castShadows", "ReceiveShadows", "lightProbes", "reflectionProbes",
                          "motionVectors", "dynamicOcclusion", "isEnabled"});
        auto& r = entity.AddComponent<MeshRenderer>();
        if (auto m = c.find("materials"); m != c.end()) {
            if (!m->is_array()) at.Fail("\"materials\" must be a list of material ids (null for an empty slot)");
            r.sharedMaterials.clear();
            for (const json& id : *m) {
                json slot = {{"material", id}};
                r.sharedMaterials.push_back(Asset<MaterialRef>(slot, "material", at, &AssetDatabase::GetMaterial));
            }
        }
        r.shadowCastingMode = static_cast<ShadowCastingMode>(Int(c, "castShadows", static_cast<int>(r.shadowCastingMode), at));
        r.receiveShadows = Bool(c, "ReceiveShadows", r.receiveShadows, at);
        r.lightProbeUsage = static_cast<LightProbeUsage>(Int(c, "lightProbes", static_cast<int>(r.lightProbeUsage), at));
        r.reflectionProbeUsage =
            static_cast<ReflectionProbeUsage>(Int(c, "reflectionProbes", static_cast<int>(r.reflectionProbeUsage), at));
        r.motionVectorGenerationMode = static_cast<MotionVectorGenerationMode>(
            Int(c, "motionVectors", static_cast<int>(r.motionVectorGenerationMode), at));
        r.allowOcclusionWhenDynamic = Bool(c, "dynamicOcclusion", r.allowOcclusionWhenDynamic, at);
        r.SetEnabled(Bool(c, "isEnabled", true, at));
    } else if (type == "BreakableObjects") {
        CheckKeys(c, at, {"type", "Mass", "ForcePercentages", "disableCollider"});
        auto& b = entity.AddComponent<BreakableObjects>();
        b.Mass = Float(c, "Mass", b.Mass, at);
        b.ForcePercentages = Float(c, "ForcePercentages", b.ForcePercentages, at);
        b.disableCollider = Bool(c, "disableCollider", b.disableCollider, at);
    } else if (type == "MeshRendererBlinker") {
        CheckKeys(c, at, {"type", "blinkColor", "delay", "totalBlinks"});
        auto& b = entity.AddComponent<MeshRendererBlinker>();
        b.blinkColor = Colour(c, "blinkColor", b.blinkColor, at);
        b.delay = Float(c, "delay", b.delay, at);
        b.totalBlinks = Int(c, "totalBlinks", b.totalBlinks, at);
    } else if (type == "LevelComplete") {
        CheckKeys(c, at, {"type"});
        entity.AddComponent<LevelComplete>();
    } else if (type == "XCombine") {
        CheckKeys(c, at, {"type"});
        entity.AddComponent<XCombine>();
    } else {
        at.Fail("unknown component type \"" + type + "\"");
    }
}

Entity& BuildEntity(const json& e, Scene& scene, Entity* parent, const std::string& parentPath) {
    Where at{parentPath.empty() ? "the root entity" : "a child of " + parentPath};
    if (!e.is_object()) at.Fail("an entity must be a JSON object");
    if (!e.contains("name")) at.Fail("an entity needs a \"name\"");
    std::string name = String(e, "name", "", at);
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    at.text = path;
    CheckKeys(e, at, {"name", "tag", "layer", "active", "static", "position", "rotation", "scale", "components",
                      "children"});

    Entity& entity = parent ? scene.CreateEntity(name, parent) : scene.CreateEntity(name);
    entity.tag = String(e, "tag", "Untagged", at);
    entity.layer = Int(e, "layer", 0, at);
    entity.isStatic = Bool(e, "static", false, at);
    Transform& t = entity.GetTransform();
    t.SetLocalPosition(Vec(e, "position", Vector3::Zero(), at));
    t.SetLocalEulerAngles(Vec(e, "rotation", Vector3::Zero(), at));
    t.SetLocalScale(Vec(e, "scale", Vector3::One(), at));

    if (auto cs = e.find("components"); cs != e.end()) {
        if (!cs->is_array()) at.Fail("\"components\" must be a list");
        for (size_t i = 0; i < cs->size(); ++i) {
            std::string type = (*cs)[i].is_object() && (*cs)[i].contains("type") && (*cs)[i]["type"].is_string()
                                   ? (*cs)[i]["type"].get<std::string>()
                                   : "?";
            AddComponent(entity, (*cs)[i], Where{path + ", component " + std::to_string(i) + " (" + type + ")"});
        }
    }
    if (auto ch = e.find("children"); ch != e.end()) {
        if (!ch->is_array()) at.Fail("\"children\" must be a list of entities");
        for (const json& child : *ch) BuildEntity(child, scene, &entity, path);
    }
    // Last, so that components of an inactive entity exist as settings only, as in a scene file.
    entity.SetActive(Bool(e, "active", true, at));
    return entity;
}

}  // namespace

Entity& BuildAuthoredScene(const json& root, Scene& scene) { return BuildEntity(root, scene, nullptr, ""); }

}  // namespace sd

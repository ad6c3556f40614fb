#include "xcry/LevelDump.h"

#include <array>
#include <charconv>

#include <nlohmann/json.hpp>

#include "gameplay/BreakableObjects.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "platform/core/Entity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetDatabase.h"
#include "xcry/XCombine.h"

namespace sd {
namespace {

// A JSON object written key by key, in order.
class Obj {
public:
    Obj& Raw(const char* key, const std::string& value) {
        text_ += text_.empty() ? "{" : ",";
        text_ += nlohmann::json(key).dump() + ":" + value;
        return *this;
    }
    Obj& Str(const char* key, const std::string& value) { return Raw(key, nlohmann::json(value).dump()); }
    Obj& Bool(const char* key, bool value) { return Raw(key, value ? "true" : "false"); }
    Obj& Int(const char* key, long long value) { return Raw(key, std::to_string(value)); }
    Obj& Num(const char* key, float value) { return Raw(key, Number(value)); }
    Obj& Vec(const char* key, Vector3 v) { return Raw(key, "[" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + "]"); }
    Obj& Col(const char* key, Color c) {
        return Raw(key, "[" + Number(c.r) + "," + Number(c.g) + "," + Number(c.b) + "," + Number(c.a) + "]");
    }
    template <class T>
    Obj& Asset(const char* key, const T* asset) {
        return Raw(key, AssetValue(asset));
    }
    // An asset's id; assets made in code (combined meshes) have none and show their name in brackets.
    template <class T>
    static std::string AssetValue(const T* asset) {
        if (!asset) return "null";
        std::string id = AssetDatabase::IdOf(asset);
        return nlohmann::json(id.empty() ? "(" + asset->name + ")" : id).dump();
    }
    std::string Text() const { return text_.empty() ? "{}" : text_ + "}"; }

    static std::string Number(float value) {
        if (value == 0) value = 0;  // "-0" reads as a different number to people
        std::array<char, 32> buf;
        auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
        return std::string(buf.data(), res.ptr);
    }

private:
    std::string text_;
};

std::string ComponentJson(const Component& c, bool meshCounts) {
    Obj o;
    o.Str("type", c.TypeName());
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        o.Bool("isEnabled", box->Enabled()).Bool("isTrigger", box->isTrigger).Asset("material", box->sharedMaterial.get());
        o.Vec("center", box->center).Vec("size", box->size);
    } else if (auto* mc = dynamic_cast<const MeshCollider*>(&c)) {
        o.Bool("isEnabled", mc->Enabled()).Bool("isTrigger", mc->isTrigger).Bool("convex", mc->convex);
        o.Int("cookingOptions", mc->cookingOptions).Asset("material", mc->sharedMaterial.get());
        o.Asset("mesh", mc->sharedMesh.get());
    } else if (auto* mf = dynamic_cast<const MeshFilter*>(&c)) {
        o.Asset("mesh", mf->sharedMesh.get());
        if (meshCounts) {
            o.Int("vertices", mf->sharedMesh ? static_cast<long long>(mf->sharedMesh->vertices.size()) : 0);
            o.Int("triangles", mf->sharedMesh ? mf->sharedMesh->TriangleCount() : 0);
        }
    } else if (auto* mr = dynamic_cast<const MeshRenderer*>(&c)) {
        std::string list = "[";
        for (size_t i = 0; i < mr->sharedMaterials.size(); ++i) {
            list += (i ? "," : "") + Obj::AssetValue(mr->sharedMaterials[i].get());
        }
        o.Bool("isEnabled", mr->Enabled()).Raw("materials", list + "]");
        o.Int("castShadows", static_cast<int>(mr->shadowCastingMode)).Bool("ReceiveShadows", mr->receiveShadows);
        o.Int("lightProbes", static_cast<int>(mr->lightProbeUsage));
        o.Int("reflectionProbes", static_cast<int>(mr->reflectionProbeUsage));
        o.Int("motionVectors", static_cast<int>(mr->motionVectorGenerationMode));
        o.Bool("dynamicOcclusion", mr->allowOcclusionWhenDynamic);
    } else if (auto* b = dynamic_cast<const BreakableObjects*>(&c)) {
        o.Num("Mass", b->Mass).Num("ForcePercentages", b->ForcePercentages).Bool("disableCollider", b->disableCollider);
    } else if (auto* bl = dynamic_cast<const MeshRendererBlinker*>(&c)) {
        o.Col("blinkColor", bl->blinkColor).Num("delay", bl->delay).Int("totalBlinks", bl->totalBlinks);
    } else if (auto* a = dynamic_cast<const Animator*>(&c)) {
        o.Asset("controller", a->controller.get());
    }
    return o.Text();
}

std::string PathOf(Entity& e) {
    std::string path = e.name;
    for (Transform* p = e.GetTransform().Parent(); p; p = p->Parent()) path = p->GetEntity().name + "/" + path;
    return path;
}

}  // namespace

std::string EntityJson(Entity& e, bool meshCounts) {
    Obj o;
    const Transform& t = e.GetTransform();
    o.Str("name", e.name).Str("path", PathOf(e)).Str("tag", e.tag).Int("layer", e.layer);
    o.Bool("active", e.ActiveSelf()).Bool("static", e.isStatic);
    o.Vec("position", t.Position()).Vec("rotation", t.EulerAngles()).Vec("scale", t.LocalScale());
    std::string list = "[";
    bool first = true;
    for (const auto& c : e.Components()) {
        list += (first ? "" : ",") + ComponentJson(*c, meshCounts);
        first = false;
    }
    o.Raw("components", list + "]");
    return o.Text();
}

}  // namespace sd

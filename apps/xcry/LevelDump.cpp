/*
 * Turns one built entity into a single JSON text, assembled as a growing string so that keys keep
 * the order in which they are added. EntityJson starts with the entity's own record fields, adds
 * path and pose, then joins the texts ComponentJson returns for the components. Which fields
 * appear is decided by the record tables that FieldsJson and EntityJson walk, and the values are
 * read from the live objects, not from the level line.
 */
#include "xcry/LevelDump.h"

#include <array>
#include <charconv>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Entity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetDatabase.h"

#include "gameplay/BreakableObjects.h"
#include "gameplay/LevelComplete.h"
#include "gameplay/MeshRendererBlinker.h"
#include "xcry/FieldJson.h"
#include "xcry/XCombine.h"
#include "xcry/XEntity.h"
#include "xcry/XRecords.h"

namespace sd {
namespace {

// A JSON object written key by key, in order.
class Obj {
public:
    // `value` goes in as it is, so it must already be JSON text; just the key is quoted here. The
    // first key opens the brace and Text() closes it: Str("type", "A").Bool("on", true) gives
    // {"type":"A","on":true}.
    Obj& Raw(const char* key, const std::string& value) {
        text_ += text_.empty() ? "{" : ",";
        text_ += nlohmann::json(key).dump() + ":" + value;
        return *this;
    }
    Obj& Str(const char* key, const std::string& value) {
        return Raw(key, nlohmann::json(value).dump());
    }
    Obj& Bool(const char* key, bool value) { return Raw(key, value ? "true" : "false"); }
    Obj& Int(const char* key, long long value) { return Raw(key, std::to_string(value)); }
    Obj& Vec(const char* key, Vector3 v) { return Raw(key, fieldjson::Codec<Vector3>::Write(v)); }
    // An asset's id; assets made in code (combined meshes) have none and show their name in
    // brackets.
    template <class T>
    static std::string AssetValue(const T* asset) {
        if (!asset) return "null";
        std::string id = AssetDatabase::IdOf(asset);
        return nlohmann::json(id.empty() ? "(" + asset->name + ")" : id).dump();
    }
    std::string Text() const { return text_.empty() ? "{}" : text_ + "}"; }

private:
    std::string text_;
};

// The live properties of R's fields, under their keys.
template <class R>
void FieldsJson(Obj& o, const typename R::Live& live) {
    ForEachField<R>([&](const auto& f, int) {
        using T = typename std::decay_t<decltype(f)>::Type;
        // A record may hold a field without a getter; it is left out rather than written as null.
        if (f.get) o.Raw(f.key, fieldjson::Codec<T>::Write(f.get(live)));
    });
}

std::string ComponentJson(const Component& c, bool meshCounts) {
    Obj o;
    o.Str("type", c.TypeName());
    ForEachComponentRecord([&]<class R>(std::type_identity<R>) {
        // The exact type is compared, which makes the static_cast valid; a class derived from a
        // record's Live type does not match that record.
        if (typeid(c) == typeid(typename R::Live))
            FieldsJson<R>(o, static_cast<const typename R::Live&>(c));
    });
    if (auto* mf = dynamic_cast<const MeshFilter*>(&c); mf && meshCounts) {
        o.Int("vertices",
              mf->sharedMesh ? static_cast<long long>(mf->sharedMesh->vertices.size()) : 0);
        o.Int("triangles", mf->sharedMesh ? mf->sharedMesh->TriangleCount() : 0);
    } else if (auto* a = dynamic_cast<const Animator*>(&c)) {
        o.Raw("controller", Obj::AssetValue(a->controller.get()));
    }
    return o.Text();
}

std::string PathOf(Entity& e) {
    std::vector<const std::string*> names;
    for (Transform* t = &e.GetTransform(); t; t = t->Parent())
        names.push_back(&t->GetEntity().name);
    // `names` runs from the entity up to its root, so it is read backwards: Wheel under Car under
    // Level gives "Level/Car/Wheel". Only the first name goes without a slash, so a root with an
    // empty name still shows, as in "/Car".
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path += (path.empty() && it == names.rbegin() ? "" : "/") + **it;
    return path;
}

}  // namespace

std::string EntityJson(Entity& e, bool meshCounts) {
    Obj o;
    const Transform& t = e.GetTransform();
    ForEachField<XEntityRecord>([&](const auto& f, int) {
        using T = typename std::decay_t<decltype(f)>::Type;
        if (!f.get) return;
        o.Raw(f.key, fieldjson::Codec<T>::Write(f.get(e)));
        if (std::string_view(f.key) == "name") o.Str("path", PathOf(e));
    });
    // The pose as the builder applied it: world position and rotation, local scale.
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

/*
 * Hands out meshes, materials, physics materials, textures and animations by id, building each at
 * its first request and sharing that object until Reset. A Get call goes through GetOrMake, which
 * answers from the cache or runs the kind's Make function. That function checks its definition in
 * a JSON catalogue, which is read on first need; meshes and textures try the built-in ids first.
 * Catalogue, cache and the reverse map from object to id sit in one static Database, so they are
 * cleared together.
 */
#include "platform/resources/AssetDatabase.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/render/PngCodec.h"
#include "platform/resources/JsonText.h"
#include "platform/resources/Resources.h"

namespace sd {
namespace {

using nlohmann::json;

// Catalog accepts only the sections of the kinds listed here, and AllIds walks them in this order,
// so a new kind must be added here, in SectionOf and in the size of Database::made.
constexpr AssetKind kKinds[] = {AssetKind::Mesh, AssetKind::Material, AssetKind::PhysicsMaterial,
                                AssetKind::Texture, AssetKind::Animation};

// Catalogue section of each kind, in the order of AssetKind.
const char* SectionOf(AssetKind kind) {
    switch (kind) {
        case AssetKind::Mesh:
            return "meshes";
        case AssetKind::Material:
            return "materials";
        case AssetKind::PhysicsMaterial:
            return "physicsMaterials";
        case AssetKind::Texture:
            return "textures";
        case AssetKind::Animation:
            return "animations";
    }
    return "";
}

// Holds factories rather than meshes: each call builds a fresh mesh, and it is GetOrMake that
// keeps one per id.
const std::map<std::string, std::function<MeshRef()>>& BuiltInMeshes() {
    static const std::map<std::string, std::function<MeshRef()>> meshes = {
        {"mesh/cube", [] { return Mesh::CreateCube(); }},
        {"mesh/plane", [] { return Mesh::CreatePlane(); }},
        {"mesh/cylinder", [] { return Mesh::CreateCylinder(); }},
        {"mesh/cone", [] { return Mesh::CreateCone(); }},
        {"mesh/wedge", [] { return Mesh::CreateWedge(); }},
    };
    return meshes;
}

// Draws a square grey pattern. "white" makes every pixel light; any other pattern alternates by
// the parity of x + y. In "checker", pixel (0, 0) has an even sum and gets 1.0, stored as 255,
// while (1, 0) gets 0.25, stored as 64 (63.75 rounded).
std::shared_ptr<Texture> GeneratedTexture(const std::string& pattern, int size,
                                          const std::string& id) {
    if (size < 1 || size > 256) throw ResourceError("texture " + id + ": size must be 1 to 256");
    auto texture = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            bool light = pattern == "white" || ((x + y) % 2 == 0);
            // The placeholder of a lost texture: a soft checker that reads as "missing" without
            // flickering across a whole road.
            float v = pattern == "placeholder" ? (light ? 0.95f : 0.8f) : (light ? 1.0f : 0.25f);
            texture->SetPixel(x, y, Color(v, v, v, 1));
        }
    }
    return texture;
}

const std::map<std::string, std::function<std::shared_ptr<Texture>()>>& BuiltInTextures() {
    static const std::map<std::string, std::function<std::shared_ptr<Texture>()>> textures = {
        {"tex/white", [] { return GeneratedTexture("white", 2, "tex/white"); }},
        {"tex/checker", [] { return GeneratedTexture("checker", 8, "tex/checker"); }},
    };
    return textures;
}

// `made` is indexed by the AssetKind's number and holds every asset with its type erased, so a
// slot may only ever receive objects of its own kind's type. The raw pointers in `ids` cannot be
// reused by another object while `made` still owns the assets behind them.
struct Database {
    bool catalogLoaded = false;
    json catalog = json::object();
    std::map<std::string, std::shared_ptr<void>> made[5];  // by kind, then id
    std::map<const void*, std::string> ids;                // every asset handed out -> its id
};

Database& Db() {
    static Database db;
    return db;
}

// Reads the catalogue on the first call and answers from memory after that. The document is
// checked in full before it is moved into the database, so whatever callers find is an object
// whose sections are known and are themselves objects. The shape of each single definition is left
// to the Make functions.
const json& Catalog() {
    Database& db = Db();
    if (!db.catalogLoaded) {
        db.catalogLoaded = true;  // a missing catalogue leaves the built-in assets only
        if (Resources::Exists(AssetDatabase::kCatalogName)) {
            json doc = Resources::LoadJson(AssetDatabase::kCatalogName);
            if (!doc.is_object()) throw ResourceError("asset catalogue must be a JSON object");
            for (auto& [key, value] : doc.items()) {
                bool known = false;
                for (AssetKind k : kKinds) known = known || key == SectionOf(k);
                if (!known) throw ResourceError("asset catalogue: unknown section \"" + key + "\"");
                if (!value.is_object())
                    throw ResourceError("asset catalogue: section \"" + key +
                                        "\" must be an object");
            }
            db.catalog = std::move(doc);
        }
    }
    return db.catalog;
}

// Returns null when the section or the id is absent. The pointer leads into the stored catalogue,
// so it must not be kept across a Reset. The definition may be any JSON value; callers check it
// before they read keys from it.
const json* Definition(AssetKind kind, const std::string& id) {
    const json& cat = Catalog();
    auto section = cat.find(SectionOf(kind));
    if (section == cat.end()) return nullptr;
    auto def = section->find(id);
    return def == section->end() ? nullptr : &*def;
}

// Refuses a key that is not in the list, so a misspelt "colour" fails loudly instead of leaving
// the default in place. It also proves that the definition is an object, which the key lookups
// after it depend on; call it first.
void CheckKeys(const json& def, const std::string& id, std::initializer_list<const char*> allowed) {
    if (!def.is_object()) throw ResourceError("asset " + id + ": definition must be a JSON object");
    for (auto& item : def.items()) {
        const std::string& key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
            throw ResourceError("asset " + id + ": unknown key \"" + key + "\"");
        }
    }
}

float Number(const json& v, const std::string& id, const char* what) {
    if (!v.is_number()) throw ResourceError("asset " + id + ": " + what + " must be a number");
    return v.get<float>();
}

// Demands exactly N entries: a colour given as three numbers is refused, not filled up with a
// default alpha.
template <size_t N>
std::array<float, N> Numbers(const json& v, const std::string& id, const char* what) {
    if (!v.is_array() || v.size() != N) {
        throw ResourceError("asset " + id + ": " + what + " must be a list of " +
                            std::to_string(N) + " numbers");
    }
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = Number(v[i], id, what);
    return out;
}

std::string NameOf(const json& def, const std::string& id) {
    if (auto n = def.find("name"); n != def.end()) {
        if (!n->is_string()) throw ResourceError("asset " + id + ": name must be a text");
        return n->get<std::string>();
    }
    // The name defaults to what follows the first slash: "mesh/cube" gives "cube". Without a
    // slash, find returns npos, adding 1 wraps it to 0, and the whole id becomes the name.
    return id.substr(id.find('/') + 1);
}

// Builds a mesh from inline data or from the content of a mesh file. Vertices are read first
// because the counts of normals and uv are compared with theirs, and the sub-mesh count is set
// before any triangles are stored by sub-mesh index.
MeshRef MakeMeshFromData(const json& def, const std::string& id) {
    CheckKeys(def, id, {"name", "vertices", "normals", "uv", "subMeshes"});
    MeshRef mesh = Mesh::Create(NameOf(def, id));
    if (!def.contains("vertices") || !def.contains("subMeshes")) {
        throw ResourceError("asset " + id + ": a mesh needs \"vertices\" and \"subMeshes\"");
    }
    for (const json& v : def["vertices"]) {
        auto p = Numbers<3>(v, id, "a vertex");
        mesh->vertices.push_back({p[0], p[1], p[2]});
    }
    if (def.contains("normals")) {
        for (const json& v : def["normals"]) {
            auto p = Numbers<3>(v, id, "a normal");
            mesh->normals.push_back({p[0], p[1], p[2]});
        }
    }
    if (def.contains("uv")) {
        for (const json& v : def["uv"]) {
            auto p = Numbers<2>(v, id, "a texture coordinate");
            mesh->uv.push_back({p[0], p[1]});
        }
    }
    // Normals and uv may each be left out, but a list with entries must match the vertices one for
    // one: 4 vertices with 3 normals is an error.
    size_t count = mesh->vertices.size();
    if ((!mesh->normals.empty() && mesh->normals.size() != count) ||
        (!mesh->uv.empty() && mesh->uv.size() != count)) {
        throw ResourceError("asset " + id + ": normals and uv must have one entry per vertex");
    }
    const json& subs = def["subMeshes"];
    if (!subs.is_array())
        throw ResourceError("asset " + id + ": subMeshes must be a list of index lists");
    mesh->SetSubMeshCount(static_cast<int>(subs.size()));
    for (size_t s = 0; s < subs.size(); ++s) {
        std::vector<uint32_t> tris;
        if (!subs[s].is_array())
            throw ResourceError("asset " + id + ": subMeshes must be a list of index lists");
        for (const json& i : subs[s]) {
            // The JSON library parses a whole number without a minus sign as unsigned, so -1 and
            // 2.0 both fail here. The range is tested at 64 bits before narrowing; otherwise
            // 4294967296 would wrap to index 0.
            if (!i.is_number_unsigned() || i.get<uint64_t>() > UINT32_MAX)
                throw ResourceError("asset " + id + ": triangle indices must be whole numbers");
            tris.push_back(i.get<uint32_t>());
        }
        // An exception from SetTriangles does not know which asset it concerns, so the id and
        // sub-mesh number are added here.
        try {
            mesh->SetTriangles(std::move(tris), static_cast<int>(s));
        } catch (const std::exception& e) {
            throw ResourceError("asset " + id + ": sub-mesh " + std::to_string(s) + ": " +
                                e.what());
        }
    }
    // Normals are derived only when the data gave none; supplied ones are kept as they are.
    if (mesh->normals.empty() && mesh->TriangleCount() > 0) mesh->RecalculateNormals();
    return mesh;
}

// Looks for a built-in shape first, so a catalogue entry with the same id is not consulted. A
// definition with "file" may hold no other key: the name and the geometry then come from that
// file. The file itself cannot point to another one, as MakeMeshFromData does not allow the key
// "file".
MeshRef MakeMesh(const std::string& id) {
    if (auto b = BuiltInMeshes().find(id); b != BuiltInMeshes().end()) return b->second();
    const json* def = Definition(AssetKind::Mesh, id);
    if (!def) throw ResourceError("unknown mesh \"" + id + "\"");
    if (def->is_object() && def->contains("file")) {
        CheckKeys(*def, id, {"file"});
        if (!(*def)["file"].is_string())
            throw ResourceError("asset " + id + ": file must be a text");
        return MakeMeshFromData(Resources::LoadJson((*def)["file"].get<std::string>()), id);
    }
    return MakeMeshFromData(*def, id);
}

// Kept outside Database, so the setting survives a Reset.
bool& TexturePlaceholders() {
    static bool on = false;
    return on;
}

// Failures fall into two groups. An unknown id or a malformed definition throws whatever the
// placeholder setting is; only a file that cannot be found or decoded can be replaced by a
// placeholder.
std::shared_ptr<Texture> MakeTexture(const std::string& id) {
    if (auto b = BuiltInTextures().find(id); b != BuiltInTextures().end()) {
        auto t = b->second();
        // Every built-in id starts with the four characters "tex/", so "tex/white" is named
        // "white".
        t->SetName(id.substr(4));
        return t;
    }
    const json* def = Definition(AssetKind::Texture, id);
    if (!def) throw ResourceError("unknown texture \"" + id + "\"");
    CheckKeys(*def, id, {"file"});
    if (!def->contains("file") || !(*def)["file"].is_string())
        throw ResourceError("asset " + id + ": needs a \"file\"");
    const std::string file = (*def)["file"].get<std::string>();
    // The inner try brings every standard exception to a ResourceError: one that already is passes
    // unchanged, another gets the asset's id in front. The outer try then has a single type to
    // deal with, and either rethrows it or swaps in the placeholder.
    try {
        try {
            return std::make_shared<Texture>(LoadTextureFile(Resources::FindPath(file)));
        } catch (const ResourceError&) {
            throw;
        } catch (const std::exception& e) {
            throw ResourceError("asset " + id + ": " + e.what());
        }
    } catch (const ResourceError& e) {
        if (!TexturePlaceholders()) throw;
        Log::Warning("texture " + id + " (" + file + ") cannot be used: " + e.what() +
                     "; a checker placeholder in its place");
        auto placeholder = GeneratedTexture("placeholder", 8, id);
        placeholder->SetName("placeholder " + id.substr(4));
        // GetOrMake caches the placeholder like a real texture, so the file is not tried again for
        // this id until Reset.
        return placeholder;
    }
}

// Keys left out keep the values that Material::Create gave.
MaterialRef MakeMaterial(const std::string& id) {
    const json* def = Definition(AssetKind::Material, id);
    if (!def) throw ResourceError("unknown material \"" + id + "\"");
    CheckKeys(*def, id, {"name", "color", "texture", "offset", "scale"});
    MaterialRef m = Material::Create(NameOf(*def, id));
    if (def->contains("color")) {
        auto c = Numbers<4>((*def)["color"], id, "color");
        m->color = Color(c[0], c[1], c[2], c[3]);
    }
    // An explicit null counts as no texture, the same as leaving the key out.
    if (def->contains("texture") && !(*def)["texture"].is_null()) {
        if (!(*def)["texture"].is_string())
            throw ResourceError("asset " + id + ": texture must be a texture id");
        // Going through GetTexture makes materials that name the same texture id share one object.
        // If that texture throws, the material fails with it and is not cached.
        m->mainTexture = AssetDatabase::GetTexture((*def)["texture"].get<std::string>());
    }
    if (def->contains("offset")) {
        auto o = Numbers<2>((*def)["offset"], id, "offset");
        m->mainTextureOffset = {o[0], o[1]};
    }
    if (def->contains("scale")) {
        auto s = Numbers<2>((*def)["scale"], id, "scale");
        m->mainTextureScale = {s[0], s[1]};
    }
    return m;
}

PhysicsMaterialRef MakePhysicsMaterial(const std::string& id) {
    const json* def = Definition(AssetKind::PhysicsMaterial, id);
    if (!def) throw ResourceError("unknown physics material \"" + id + "\"");
    CheckKeys(*def, id, {"name", "dynamicFriction", "staticFriction", "bounciness"});
    auto m = PhysicsMaterial::Create(NameOf(*def, id));
    if (def->contains("dynamicFriction"))
        m->dynamicFriction = Number((*def)["dynamicFriction"], id, "dynamicFriction");
    if (def->contains("staticFriction"))
        m->staticFriction = Number((*def)["staticFriction"], id, "staticFriction");
    if (def->contains("bounciness")) m->bounciness = Number((*def)["bounciness"], id, "bounciness");
    return m;
}

// Reads keys written as [time, x, y, z]. Times may repeat but not go back: 0, 1, 1 is accepted and
// 0, 1, 0.5 throws. An empty list yields no keys.
std::vector<AnimationKey> Keys(const json& list, const std::string& id, const char* what) {
    if (!list.is_array())
        throw ResourceError("asset " + id + ": " + what + " must be a list of [time, x, y, z]");
    std::vector<AnimationKey> keys;
    for (const json& k : list) {
        auto v = Numbers<4>(k, id, what);
        if (!keys.empty() && v[0] < keys.back().time) {
            throw ResourceError("asset " + id + ": " + what + " keys must be in time order");
        }
        keys.push_back({v[0], {v[1], v[2], v[3]}});
    }
    return keys;
}

// Position and rotation are separate tracks: either may be missing, and their key times need not
// agree.
AnimationControllerRef MakeAnimation(const std::string& id) {
    const json* def = Definition(AssetKind::Animation, id);
    if (!def) throw ResourceError("unknown animation \"" + id + "\"");
    CheckKeys(*def, id, {"name", "loop", "speed", "position", "rotation"});
    auto c = AnimationController::Create(NameOf(*def, id));
    if (def->contains("loop")) {
        if (!(*def)["loop"].is_boolean())
            throw ResourceError("asset " + id + ": loop must be true or false");
        c->clip.loop = (*def)["loop"].get<bool>();
    }
    if (def->contains("speed")) c->speed = Number((*def)["speed"], id, "speed");
    if (def->contains("position")) c->clip.positionKeys = Keys((*def)["position"], id, "position");
    if (def->contains("rotation")) c->clip.rotationKeys = Keys((*def)["rotation"], id, "rotation");
    return c;
}

// The one way assets are made on request. An asset is stored only after `make` has returned, so a
// failed one leaves no entry and the next request tries again. `make` may itself come back here
// for another kind, as a material does for its texture; the reference to this kind's map stays
// valid meanwhile.
template <class T>
std::shared_ptr<T> GetOrMake(AssetKind kind, const std::string& id,
                             std::shared_ptr<T> (*make)(const std::string&)) {
    auto& made = Db().made[static_cast<int>(kind)];
    // The cast back from void is sound because each Get and Register function pairs its kind with
    // one fixed type.
    if (auto it = made.find(id); it != made.end()) return std::static_pointer_cast<T>(it->second);
    std::shared_ptr<T> asset;
    try {
        asset = make(id);
    } catch (const json::exception& e) {
        // A shape the checks above did not foresee still fails as this asset's error.
        throw ResourceError("asset " + id + ": " + ShortText(e.what()));
    }
    made[id] = asset;
    Db().ids[asset.get()] = id;
    return asset;
}

// Adds an asset made in code under an id of its own. The id must be new to the cache, the built-in
// meshes and the catalogue, even if the catalogue's asset has not been built yet; otherwise the
// answer for an id would depend on who came first. Asking Definition may load the catalogue.
template <class T>
void RegisterAsset(AssetKind kind, const std::string& id, std::shared_ptr<T> asset) {
    if (!asset) throw ResourceError("cannot register an empty asset as " + id);
    auto& made = Db().made[static_cast<int>(kind)];
    bool taken = made.count(id) > 0 || (kind == AssetKind::Mesh && BuiltInMeshes().count(id) > 0) ||
                 Definition(kind, id) != nullptr;
    if (taken)
        throw ResourceError(std::string(AssetKindName(kind)) + " id \"" + id +
                            "\" is already in use");
    made[id] = asset;
    // One object registered under two ids can be fetched by both, but IdOf then gives the later
    // one.
    Db().ids[asset.get()] = id;
}

// Goes by address, so a copy of an asset has no id of its own; null and unknown objects give an
// empty string.
std::string Lookup(const void* asset) {
    if (!asset) return {};
    auto it = Db().ids.find(asset);
    return it == Db().ids.end() ? std::string() : it->second;
}

}  // namespace

// The singular form, used in messages. It is not the catalogue's section name: "physics-material"
// here is "physicsMaterials" there.
const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Mesh:
            return "mesh";
        case AssetKind::Material:
            return "material";
        case AssetKind::PhysicsMaterial:
            return "physics-material";
        case AssetKind::Texture:
            return "texture";
        case AssetKind::Animation:
            return "animation";
    }
    return "?";
}

MeshRef AssetDatabase::GetMesh(const std::string& id) {
    return GetOrMake<Mesh>(AssetKind::Mesh, id, &MakeMesh);
}
MaterialRef AssetDatabase::GetMaterial(const std::string& id) {
    return GetOrMake<Material>(AssetKind::Material, id, &MakeMaterial);
}
PhysicsMaterialRef AssetDatabase::GetPhysicsMaterial(const std::string& id) {
    return GetOrMake<PhysicsMaterial>(AssetKind::PhysicsMaterial, id, &MakePhysicsMaterial);
}
std::shared_ptr<Texture> AssetDatabase::GetTexture(const std::string& id) {
    return GetOrMake<Texture>(AssetKind::Texture, id, &MakeTexture);
}
AnimationControllerRef AssetDatabase::GetAnimation(const std::string& id) {
    return GetOrMake<AnimationController>(AssetKind::Animation, id, &MakeAnimation);
}

std::string AssetDatabase::IdOf(const Mesh* asset) { return Lookup(asset); }
std::string AssetDatabase::IdOf(const Material* asset) { return Lookup(asset); }
std::string AssetDatabase::IdOf(const PhysicsMaterial* asset) { return Lookup(asset); }
std::string AssetDatabase::IdOf(const Texture* asset) { return Lookup(asset); }
std::string AssetDatabase::IdOf(const AnimationController* asset) { return Lookup(asset); }

void AssetDatabase::Register(const std::string& id, MeshRef asset) {
    RegisterAsset(AssetKind::Mesh, id, std::move(asset));
}
void AssetDatabase::Register(const std::string& id, MaterialRef asset) {
    RegisterAsset(AssetKind::Material, id, std::move(asset));
}
void AssetDatabase::Register(const std::string& id, PhysicsMaterialRef asset) {
    RegisterAsset(AssetKind::PhysicsMaterial, id, std::move(asset));
}

// Gathers ids without building anything. The set merges the sources, so a built-in mesh that has
// already been made is listed once, and it sorts the ids within each kind.
std::vector<std::pair<AssetKind, std::string>> AssetDatabase::AllIds() {
    std::vector<std::pair<AssetKind, std::string>> out;
    for (AssetKind kind : kKinds) {
        std::set<std::string> ids;
        if (kind == AssetKind::Mesh)
            for (auto& [id, fn] : BuiltInMeshes()) ids.insert(id);
        if (kind == AssetKind::Texture)
            for (auto& [id, fn] : BuiltInTextures()) ids.insert(id);
        if (auto section = Catalog().find(SectionOf(kind)); section != Catalog().end())
            for (auto& [id, def] : section->items()) ids.insert(id);
        for (auto& [id, asset] : Db().made[static_cast<int>(kind)]) ids.insert(id);
        for (const auto& id : ids) out.emplace_back(kind, id);
    }
    return out;
}

// Names the files that GetMesh would still have to load, leaving out meshes already made.
// Malformed definitions are passed over here; MakeMesh reports them when the mesh is requested.
// Two ids that share a file list it twice.
std::vector<std::string> AssetDatabase::MeshFilesToRead() {
    std::vector<std::string> files;
    const auto section = Catalog().find(SectionOf(AssetKind::Mesh));
    if (section == Catalog().end()) return files;
    const auto& made = Db().made[static_cast<int>(AssetKind::Mesh)];
    for (auto& [id, def] : section->items()) {
        if (made.count(id) || !def.is_object()) continue;
        if (auto file = def.find("file"); file != def.end() && file->is_string())
            files.push_back(file->get<std::string>());
    }
    return files;
}

// Assets still held elsewhere live on, but IdOf no longer knows them, and the next request for the
// same id builds a new object. The catalogue is read again when next needed.
void AssetDatabase::Reset() { Db() = Database(); }

// Affects only textures built from now on; those already cached, placeholders included, stay as
// they are.
void AssetDatabase::SetTexturePlaceholders(bool on) { TexturePlaceholders() = on; }

}  // namespace sd

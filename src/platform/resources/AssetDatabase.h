#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsMaterial.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace sd {

enum class AssetKind { Mesh, Material, PhysicsMaterial, Texture, Animation };

// "mesh", "material", "physics-material", "texture" or "animation".
const char* AssetKindName(AssetKind kind);

// Shared assets by stable id ("mesh/cube", "mat/cone_orange", "phys/rubber", "tex/checker",
// "anim/barrier_swing"). The generated primitives are built in; the rest is described by the
// packaged data asset "AssetCatalog". An asset is made on first request and the same object is
// returned for its id for the rest of the run, so identity comparisons of level tables hold.
class AssetDatabase {
public:
    static constexpr const char* kCatalogName = "AssetCatalog";

    // Each throws ResourceError for an id the database does not know or cannot make.
    static MeshRef GetMesh(const std::string& id);
    static MaterialRef GetMaterial(const std::string& id);
    static PhysicsMaterialRef GetPhysicsMaterial(const std::string& id);
    static std::shared_ptr<Texture> GetTexture(const std::string& id);
    static AnimationControllerRef GetAnimation(const std::string& id);

    // The id of an asset handed out by (or registered with) the database; empty for any other.
    static std::string IdOf(const Mesh* asset);
    static std::string IdOf(const Material* asset);
    static std::string IdOf(const PhysicsMaterial* asset);
    static std::string IdOf(const Texture* asset);
    static std::string IdOf(const AnimationController* asset);

    // Gives an asset made in code an id (tests and tools); an id already in use is an error.
    static void Register(const std::string& id, MeshRef asset);
    static void Register(const std::string& id, MaterialRef asset);
    static void Register(const std::string& id, PhysicsMaterialRef asset);

    // The files of the catalogue's meshes not made yet (for reading ahead).
    static std::vector<std::string> MeshFilesToRead();
    // Every id the database can hand out, sorted by kind (in the order of AssetKind) then id.
    static std::vector<std::pair<AssetKind, std::string>> AllIds();
    // Forgets made and registered assets and the catalogue (tests; ids then give new objects).
    static void Reset();

    // The game plays on without a texture: with this on, a texture whose file is missing or
    // damaged is a warning naming the file and a checker placeholder in its place. Off (tools
    // that check the data), it is an error. Kept across Reset.
    static void SetTexturePlaceholders(bool on);
};

}  // namespace sd

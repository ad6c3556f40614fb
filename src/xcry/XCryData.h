#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/physics/PhysicsMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include "xcry/XCryExtents.h"

namespace sd {

// The materials table of the level data: positions in it are what mesh renderer records store.
class MaterialsData {
public:
    std::vector<MaterialRef> materials;  // duplicates and empty entries allowed

    void Add(MaterialRef material) { materials.push_back(std::move(material)); }
    // Throws XCryError outside the table.
    const MaterialRef& GetMaterial(int index) const;
    // Position of the first entry naming the same material object; -1 when none.
    int GetIndex(const MaterialRef& material) const;
    int LastIndex() const { return static_cast<int>(materials.size()) - 1; }
};

// The meshes table: positions stored by mesh filter and mesh collider records.
class MeshesData {
public:
    std::vector<MeshRef> meshes;
    // Per entry, why its mesh could not be loaded (empty or absent: it loaded). Only the game
    // keeps such entries (XCryData::SetBrokenMeshesFailTheirLevels).
    std::vector<std::string> problems;

    void Add(MeshRef mesh) { meshes.push_back(std::move(mesh)); }
    // Throws XCryError outside the table, and with the entry's problem for a broken entry.
    const MeshRef& GetMesh(int index) const;
    int GetIndex(const MeshRef& mesh) const;
    int LastIndex() const { return static_cast<int>(meshes.size()) - 1; }
};

// The physics materials table: every collider that has one appends it again.
class PhysicsMaterialsData {
public:
    std::vector<PhysicsMaterialRef> materials;

    void Add(PhysicsMaterialRef material) { materials.push_back(std::move(material)); }
    const PhysicsMaterialRef& GetMaterial(int index) const;
    int LastIndex() const { return static_cast<int>(materials.size()) - 1; }
};

// The textures table; kept with the data asset and only ever cleared.
class TexturesData {
public:
    std::vector<std::shared_ptr<Texture>> textures;
};

// Access to the level text resource "dta": one level line per text line.
class MainData {
public:
    static constexpr const char* kResourceName = "dta";

    // The whole level text, read again on every access.
    std::string DTA() const;
    // Line `index` of the level text (split at every line feed; a carriage return stays).
    std::string GetData(int index) const;
    // Piece `index` of `text` split at every line feed; throws XCryError past the last piece.
    static std::string LineOf(const std::string& text, int index);
    // A written level line goes nowhere: the tools put it into the level text themselves.
    void Add(const std::string& /*data*/) {}
};

// The data asset "XCryData": the shared asset tables that level lines point into. Stored as
// JSON, each table a list of asset ids with null for an empty entry.
class XCryData {
public:
    static constexpr const char* kResourceName = "XCryData";

    MainData mainData;
    TexturesData texturesData;
    MaterialsData materialsData;
    MeshesData meshesData;
    PhysicsMaterialsData physicsMaterialsData;

    // Empties the textures, materials, meshes and physics materials tables, in that order.
    void ClearAllData();

    // Resolves every id through the asset database; an unknown id or key is an error naming it.
    static std::shared_ptr<XCryData> FromJson(const nlohmann::json& doc, const std::string& name);
    // Throws XCryError for an entry whose asset has no id in the asset database, or that could
    // not be loaded.
    nlohmann::json ToJson() const;

    // How the game reads the tables: a mesh that cannot be loaded (a level's own road or
    // ground file missing or damaged) is kept as a broken entry, with one warning naming the
    // file, so that only the levels using it fail, not every level. Off by default, so that
    // `xcry check` and the tools stay strict.
    static void SetBrokenMeshesFailTheirLevels(bool on);
    // ToJson as text: one table per line, so that a change shows as a small difference.
    std::string ToText() const;
};

}  // namespace sd

/*
 * Loads the shared asset tables from JSON, writes them back, and answers look-ups by position or
 * by asset. FromJson turns each list of ids into assets through ReadTable, and ToJson reverses
 * that through WriteTable; null stands for an empty entry both ways, so positions survive a round
 * trip. Level text takes a separate path: it comes from its own resource and LineOf cuts one line
 * out of it. The lenient mode for broken meshes is a single flag consulted during FromJson, so it
 * has to be set before the tables are read.
 */
#include "xcry/XCryData.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/resources/Resources.h"

#include "xcry/XCryExtents.h"

namespace sd {
namespace {

using nlohmann::json;

// The reference points into the vector, so adding to the table or clearing it can leave the
// reference dangling.
template <class T>
const T& Entry(const std::vector<T>& list, int index, const char* table) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        throw XCryError("index " + std::to_string(index) + " is outside the " + table + " table (" +
                        std::to_string(list.size()) + " entries)");
    }
    return list[static_cast<size_t>(index)];
}

// Compares pointers, not contents: two equal-looking assets are different items, and a null item
// finds the first empty entry.
template <class T>
int IndexOf(const std::vector<T>& list, const T& item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item) return static_cast<int>(i);
    return -1;
}

// Returned by reference so that the setter can assign through it; the one static is shared by all
// callers.
bool& BrokenMeshesFailTheirLevels() {
    static bool on = false;
    return on;
}

// With `problems`, an entry that cannot be loaded becomes null with its problem kept there (one
// per entry, empty for a good one); without, it is an error.
template <class T, class Get>
std::vector<std::shared_ptr<T>> ReadTable(const json& doc, const char* key, const std::string& name,
                                          Get get, std::vector<std::string>* problems = nullptr) {
    std::vector<std::shared_ptr<T>> out;
    auto it = doc.find(key);
    // An absent table reads as an empty one, and the problems list then stays empty too.
    if (it == doc.end()) return out;
    if (!it->is_array())
        throw ResourceError(name + ": \"" + key + "\" must be a list of asset ids");
    for (size_t i = 0; i < it->size(); ++i) {
        const json& id = (*it)[i];
        // Grown before the id is examined, so that back() in the handler below belongs to entry i
        // and both lists keep the same length, null entries included.
        if (problems) problems->emplace_back();
        if (id.is_null()) {
            out.push_back(nullptr);
        } else if (id.is_string()) {
            try {
                out.push_back(get(id.get<std::string>()));
            } catch (const ResourceError& e) {
                const std::string problem =
                    name + ": " + key + " entry " + std::to_string(i) + ": " + e.what();
                // Strict mode stops here, with the table and position now in front of the loader's
                // message.
                if (!problems) throw ResourceError(problem);
                Log::Warning(problem + "; the levels that use it cannot be played");
                // The null holds the place: if entry 1 of 3 is broken, entry 2 must still answer
                // to index 2, because level records store positions.
                out.push_back(nullptr);
                problems->back() = problem;
            }
        } else {
            throw ResourceError(name + ": " + key + " entry " + std::to_string(i) +
                                " must be an asset id or null");
        }
    }
    return out;
}

template <class T>
json WriteTable(const std::vector<std::shared_ptr<T>>& list, const char* key) {
    json out = json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
            out.push_back(nullptr);
            continue;
        }
        // The id is found from the asset object's address; an empty result means it has none.
        std::string id = AssetDatabase::IdOf(list[i].get());
        if (id.empty()) {
            throw XCryError(
                std::string(key) + " entry " + std::to_string(i) +
                " is an asset that the asset database does not know; it cannot be saved");
        }
        out.push_back(id);
    }
    return out;
}

}  // namespace

const MaterialRef& MaterialsData::GetMaterial(int index) const {
    return Entry(materials, index, "materials");
}
int MaterialsData::GetIndex(const MaterialRef& material) const {
    return IndexOf(materials, material);
}
const MeshRef& MeshesData::GetMesh(int index) const {
    const MeshRef& mesh = Entry(meshes, index, "meshes");
    // The problems list can be shorter than the table: strict reading leaves it empty, and Add
    // appends to the meshes alone. An entry that was null in the JSON has an empty problem and is
    // returned as an empty reference.
    if (static_cast<size_t>(index) < problems.size() && !problems[index].empty())
        throw XCryError(problems[index]);
    return mesh;
}
int MeshesData::GetIndex(const MeshRef& mesh) const { return IndexOf(meshes, mesh); }
const PhysicsMaterialRef& PhysicsMaterialsData::GetMaterial(int index) const {
    return Entry(materials, index, "physics materials");
}

std::string MainData::DTA() const { return Resources::LoadText(kResourceName); }

std::string MainData::GetData(int index) const { return LineOf(DTA(), index); }

std::string MainData::LineOf(const std::string& text, int index) {
    if (index < 0) throw XCryError("level index " + std::to_string(index) + " is negative");
    size_t start = 0;
    for (int line = 0; line < index; ++line) {
        size_t feed = text.find('\n', start);
        // For "a\nb", index 1 starts at offset 2 and gives "b"; index 2 fails here with line at 1,
        // so the message reports 2 lines. A text ending in a line feed has one more, empty, last
        // line.
        if (feed == std::string::npos) {
            throw XCryError("level index " + std::to_string(index) +
                            " is past the last line of the level text (" +
                            std::to_string(line + 1) + " lines)");
        }
        start = feed + 1;
    }
    size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void XCryData::ClearAllData() {
    texturesData.textures.clear();
    materialsData.materials.clear();
    meshesData.meshes.clear();
    physicsMaterialsData.materials.clear();
}

std::shared_ptr<XCryData> XCryData::FromJson(const json& doc, const std::string& name) {
    if (!doc.is_object()) throw ResourceError(name + " must be a JSON object");
    // Checked before any asset is loaded: a misspelled table name would otherwise pass for an
    // absent table and read as empty.
    for (auto& [key, value] : doc.items()) {
        if (key != "textures" && key != "materials" && key != "meshes" &&
            key != "physicsMaterials") {
            throw ResourceError(name + ": unknown key \"" + key + "\"");
        }
    }
    auto data = std::make_shared<XCryData>();
    data->texturesData.textures =
        ReadTable<Texture>(doc, "textures", name, &AssetDatabase::GetTexture);
    data->materialsData.materials =
        ReadTable<Material>(doc, "materials", name, &AssetDatabase::GetMaterial);
    // Only this table can be read leniently; a null pointer makes ReadTable throw on the first
    // mesh that fails to load.
    data->meshesData.meshes =
        ReadTable<Mesh>(doc, "meshes", name, &AssetDatabase::GetMesh,
                        BrokenMeshesFailTheirLevels() ? &data->meshesData.problems : nullptr);
    data->physicsMaterialsData.materials = ReadTable<PhysicsMaterial>(
        doc, "physicsMaterials", name, &AssetDatabase::GetPhysicsMaterial);
    return data;
}

void XCryData::SetBrokenMeshesFailTheirLevels(bool on) { BrokenMeshesFailTheirLevels() = on; }

json XCryData::ToJson() const {
    // A broken entry would be written as an empty one: the mesh would be lost from the tables.
    for (const std::string& problem : meshesData.problems)
        if (!problem.empty()) throw XCryError(problem + "; the tables cannot be saved");
    json doc = json::object();
    doc["textures"] = WriteTable(texturesData.textures, "textures");
    doc["materials"] = WriteTable(materialsData.materials, "materials");
    doc["meshes"] = WriteTable(meshesData.meshes, "meshes");
    doc["physicsMaterials"] = WriteTable(physicsMaterialsData.materials, "physicsMaterials");
    return doc;
}

// The lines are assembled by hand because the JSON object sorts its keys, which would put
// materials first, and a plain dump gives either one line in all or one per id.
std::string XCryData::ToText() const {
    json doc = ToJson();
    std::string text = "{\n";
    const char* keys[] = {"textures", "materials", "meshes", "physicsMaterials"};
    for (size_t i = 0; i < 4; ++i) {
        text += "  \"" + std::string(keys[i]) + "\": " + doc[keys[i]].dump();
        // The first three tables end with a comma; the fourth must not, as JSON allows no trailing
        // comma.
        text += i + 1 < 4 ? ",\n" : "\n";
    }
    return text + "}\n";
}

}  // namespace sd

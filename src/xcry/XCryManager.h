#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/Entity.h"
#include "platform/core/Object.h"

#include "xcry/XCombine.h"
#include "xcry/XCryData.h"
#include "xcry/XEntity.h"
#include "xcry/XRecords.h"

namespace sd {

class MeshFilter;

// The records of one entity block, parsed without making anything: what the builder makes an
// entity from, and what checks and benchmarks read.
struct XParsedBlock {
    std::string_view go;  // the identity record as it stands in the line
    std::string name;
    XEntityRecord identity;
    XTransform transform;
    // One slot per component record kind, in XComponentRecords order; empty when the block has
    // none of that tag.
    template <class R>
    std::optional<R>& Record() {
        return std::get<std::optional<R>>(components);
    }
    template <class R>
    const std::optional<R>& Record() const {
        return std::get<std::optional<R>>(components);
    }

    XOptionalRecords<XComponentRecords>::type components;
};

// Turns a level line back into entities, and combines the meshes of a built level.
class XCryManager {
public:
    static constexpr const char* kEntitySeparator = ":M@G#O:";
    static constexpr float kLevelHeight = -0.45f;  // metres: where the first entity of a level goes
    // Entities from a root of the line down to the deepest, inclusive. Far beyond any level a
    // person builds; it keeps every walk of the hierarchy within the stack.
    static constexpr int kMaxDepth = 10000;

    // The entity blocks of the last line built, in line order.
    static inline std::vector<std::string> deserializedData;
    // The combine markers created since the last Generate.
    static inline std::vector<Ref<XCombine>> xcmb;
    // The root of the level that mesh combining attaches to: the first entity built while this is
    // empty or destroyed.
    static inline Ref<Entity> lastObject;

    // Clears xcmb, then builds level `index` into the current scene. `created`, when given,
    // receives each entity as it is made, in line order (tools list them).
    static void Generate(int index, std::vector<Ref<Entity>>* created = nullptr);
    // Builds line `index` of the level text. Throws XCryError naming the entity block, the block
    // tag and the field; what was made before the failure stays.
    static void Gen(int index, std::vector<Ref<Entity>>* created = nullptr);
    // Builds a given line with given tables (what Gen does after fetching both).
    static void BuildLine(const std::string& line, const XCryData& data,
                          std::vector<Ref<Entity>>* created = nullptr);

    // Combines the meshes below the markers of the last built level, or warns when there is none.
    static void CombineLast();
    // One combined entity per material under lastObject; the source entities are switched off.
    static void CombineMesh(const std::vector<MeshFilter*>& meshFilters);

    // The entity blocks of a line (split at the separator, empty pieces dropped).
    static std::vector<std::string_view> SplitBlocks(std::string_view line);
    // Parses one entity block's records as the builder reads them; throws like the builder.
    static XParsedBlock ParseBlock(std::string_view block, int position, const XCryData& data);
};

}  // namespace sd

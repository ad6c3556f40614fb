#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace sd {

// The identity fields of a "go" record as a plain value (what checks and benchmarks parse into).
struct XEntityRecord {
    std::string GUID;
    std::string m_name;
    std::string m_tag;
    int32_t layer = 0;
    bool activeSelf = false;
    bool isStatic = false;

    static XEntityRecord Deserialize(std::string_view serializedString);
};

// The identity of one entity while a level line is written or built ("go" block): the
// identifier that children name as their parent, and the entity's name, tag, layer and flags.
class XEntity : public Component {
    SD_COMPONENT(XEntity)
public:
    static constexpr const char* kTag = "go";

    std::string GUID;             // eight characters, unique within a line by chance only
    std::string m_name;
    std::string m_tag;
    int32_t layer = 0;
    bool activeSelf = false;
    bool isStatic = false;

    // GUID ^ name ^ tag ^ layer ^ active ^ static; the name and tag are the carrying entity's
    // own (the fields when detached), "Untagged" written "#U".
    std::string SerializedString() const;
    // Fills `reference` from a record text and returns it.
    static XEntity& Deserialize(std::string_view serializedString, XEntity& reference);
    static std::string GetStr(std::string_view strs, int i);
};

}  // namespace sd

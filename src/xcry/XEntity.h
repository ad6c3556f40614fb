#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"

#include "xcry/XField.h"

namespace sd {

// The identity fields of a "go" record as a plain value (what checks and benchmarks parse into,
// and what XEntity carries).
struct XEntityRecord {
    static constexpr const char* kTag = "go";
    using Live = Entity;

    std::string GUID;  // eight characters, unique within a line by chance only
    std::string m_name;
    std::string m_tag;
    int32_t layer = 0;
    bool activeSelf = false;
    bool isStatic = false;

    // The identifier is made anew for every capture, and the name is what the entity is created
    // with: neither is a property set on a live entity. The active flag goes last, so that the
    // components of an authored entity exist before it is switched off.
    static constexpr auto Fields() {
        using F = XEntityRecord;
        using L = Entity;
        return std::tuple{
            XField<F, L, std::string>{"GUID", "GUID", &F::GUID, XPiece::Value, nullptr, nullptr,
                                      kRead},
            XField<F, L, std::string>{
                "m_name", "name", &F::m_name, XPiece::Value, [](const L& e) { return e.name; },
                [](L& e, const std::string& v) { e.name = v; }, kCaptured | kRead},
            XField<F, L, std::string>{"m_tag", "tag", &F::m_tag, XPiece::Tag,
                                      [](const L& e) { return e.tag; },
                                      [](L& e, const std::string& v) { e.tag = v; }},
            XField<F, L, int32_t>{"layer", "layer", &F::layer, XPiece::Value,
                                  [](const L& e) { return e.layer; },
                                  [](L& e, const int32_t& v) { e.layer = v; }},
            XField<F, L, bool>{"activeSelf", "active", &F::activeSelf, XPiece::Value,
                               [](const L& e) { return e.ActiveSelf(); },
                               [](L& e, const bool& v) { e.SetActive(v); }, kDefault | kApplyLast},
            XField<F, L, bool>{"isStatic", "static", &F::isStatic, XPiece::Value,
                               [](const L& e) { return e.isStatic; },
                               [](L& e, const bool& v) { e.isStatic = v; }},
        };
    }

    // GUID ^ name ^ tag ^ layer ^ active ^ static, "Untagged" written "#U".
    std::string SerializedString() const;
    static XEntityRecord Deserialize(std::string_view serializedString);
};

// The identity of one entity while a level line is written or built ("go" block): the
// identifier that children name as their parent, and the entity's name, tag, layer and flags.
class XEntity : public Component, public XEntityRecord {
    SD_COMPONENT(XEntity)
public:
    static constexpr const char* kTag = "go";

    // As the record, but the name and tag are the carrying entity's own (the fields when
    // detached).
    std::string SerializedString() const;
    // Fills `reference` from a record text and returns it.
    static XEntity& Deserialize(std::string_view serializedString, XEntity& reference);
    static std::string GetStr(std::string_view strs, int i);
};

}  // namespace sd

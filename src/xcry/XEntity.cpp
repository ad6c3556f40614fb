#include "xcry/XEntity.h"

#include "platform/core/Entity.h"
#include "xcry/XCryExtents.h"
#include "xcry/XRecordFields.h"

namespace sd {
namespace {
constexpr const char* kUntagged = "Untagged";
constexpr const char* kUntaggedText = "#U";
}  // namespace

std::string XEntity::SerializedString() const {
    const std::string& name = HasEntity() ? GetEntity().name : m_name;
    const std::string& tag = HasEntity() ? GetEntity().tag : m_tag;
    return GUID + '^' + name + '^' + (tag == kUntagged ? std::string(kUntaggedText) : tag) + '^' +
           XCryExtents::IntegerText(layer) + '^' + XCryExtents::Serialize(activeSelf) + '^' +
           XCryExtents::Serialize(isStatic);
}

namespace {
template <class T>
void Fill(std::string_view s, T& target) {
    XRecordFields f(s, XEntity::kTag);
    target.GUID = std::string(f.Piece(0, "GUID"));
    target.m_name = std::string(f.Piece(1, "m_name"));
    std::string_view tag = f.Piece(2, "m_tag");
    target.m_tag = tag == kUntaggedText ? std::string(kUntagged) : std::string(tag);
    target.layer = f.Int(3, "layer");
    target.activeSelf = f.Flag(4, "activeSelf");
    target.isStatic = f.Flag(5, "isStatic");
}
}  // namespace

XEntityRecord XEntityRecord::Deserialize(std::string_view s) {
    XEntityRecord r;
    Fill(s, r);
    return r;
}

XEntity& XEntity::Deserialize(std::string_view s, XEntity& reference) {
    Fill(s, reference);
    return reference;
}

std::string XEntity::GetStr(std::string_view strs, int i) { return XRecordFields::GetStr(strs, i); }

}  // namespace sd

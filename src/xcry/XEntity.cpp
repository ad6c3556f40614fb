/*
 * Writes and parses the identity record of an entity through the shared record codec; XEntity puts
 * the carrying entity's current name and tag into what it writes.
 */
#include "xcry/XEntity.h"

#include "xcry/XRecordFields.h"
#include "xcry/XRecords.h"

namespace sd {
namespace {
// An identity holds no asset: its text touches no table.
XCryData& None() {
    static XCryData none;
    return none;
}
}  // namespace

std::string XEntityRecord::SerializedString() const { return XRecordText::Write(*this, None()); }
XEntityRecord XEntityRecord::Deserialize(std::string_view s) {
    return XRecordText::Read<XEntityRecord>(s, None());
}

std::string XEntity::SerializedString() const {
    if (!HasEntity()) return XEntityRecord::SerializedString();
    // Working on a copy leaves the stored fields as they are; GUID, layer and both flags still
    // come from them.
    XEntityRecord carried = *this;
    carried.m_name = GetEntity().name;
    carried.m_tag = GetEntity().tag;
    return carried.SerializedString();
}

XEntity& XEntity::Deserialize(std::string_view s, XEntity& reference) {
    static_cast<XEntityRecord&>(reference) = XEntityRecord::Deserialize(s);
    return reference;
}

std::string XEntity::GetStr(std::string_view strs, int i) { return XRecordFields::GetStr(strs, i); }

}  // namespace sd

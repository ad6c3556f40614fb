/*
 * Turns level records into "^"-separated text and back, driven by the field list each record
 * declares. Writing walks the fields in order and picks a Put overload by type; reading splits the
 * text with XRecordFields and decodes each piece by its field's type. Assets are stored as table
 * positions, so writing can add entries to an XCryData while reading only looks them up, and an
 * index has meaning only with the tables it was written against. The record methods at the end
 * choose those tables.
 */
#include "xcry/XRecords.h"

#include "xcry/XCryExtents.h"
#include "xcry/XCryReturns.h"
#include "xcry/XEntity.h"
#include "xcry/XRecordFields.h"

namespace sd {
namespace {

using X = XCryExtents;

constexpr const char* kUntagged = "Untagged";
constexpr const char* kUntaggedText = "#U";

// Meshes and materials share one entry per asset object.
template <class Table, class Ref>
int SharedIndex(Table& table, const Ref& asset) {
    // A null reference is looked up and added like any other, so it gets a position of its own.
    // LastIndex has to follow Add directly, as it names the entry just added.
    int index = table.GetIndex(asset);
    if (index != -1) return index;
    table.Add(asset);
    return table.LastIndex();
}

// ---- writing one piece ----

void Put(std::string& out, bool v, XPiece, XCryData&) { out += v ? '1' : '0'; }
void Put(std::string& out, int32_t v, XPiece, XCryData&) { out += X::IntegerText(v); }
void Put(std::string& out, float v, XPiece, XCryData&) { out += X::GeneralNumber(v); }
void Put(std::string& out, Vector3 v, XPiece, XCryData&) { out += X::Serialize(v); }
void Put(std::string& out, Color v, XPiece, XCryData&) { out += X::Serialize(v); }
void Put(std::string& out, const std::string& v, XPiece piece, XCryData&) {
    out += piece == XPiece::Tag && v == kUntagged ? std::string(kUntaggedText) : v;
}
// The stored number is the enumerator's value, so renumbering an enum changes what existing texts
// mean.
template <class E>
requires std::is_enum_v<E>
void Put(std::string& out, E v, XPiece, XCryData&) {
    out += X::IntegerText(static_cast<int32_t>(v));
}
void Put(std::string& out, const MeshRef& v, XPiece piece, XCryData& data) {
    // An empty OptionalShared mesh yields -1 and leaves the table alone, while an empty
    // SharedAsset mesh goes through SharedIndex.
    out += X::IntegerText(piece == XPiece::OptionalShared && !v ? -1
                                                                : SharedIndex(data.meshesData, v));
}
void Put(std::string& out, const PhysicsMaterialRef& v, XPiece, XCryData& data) {
    // Appended by every collider that has one, even when the table holds it already.
    if (!v) {
        out += "-1";
        return;
    }
    data.physicsMaterialsData.Add(v);
    out += X::IntegerText(data.physicsMaterialsData.LastIndex());
}
void Put(std::string& out, const std::vector<MaterialRef>& v, XPiece, XCryData& data) {
    // Each index and a ":", then the trailing ":" removed.
    for (const MaterialRef& m : v) {
        // Slots at positions 4, 0 and 4 build "4:0:4:" and end as "4:0:4". The last ":" has to go
        // because the reader would take it as the start of one more slot. A vector without slots
        // leaves the piece empty, which the reader refuses.
        out += X::IntegerText(SharedIndex(data.materialsData, m));
        out += ':';
    }
    while (!out.empty() && out.back() == ':') out.pop_back();
}

// ---- reading one piece ----

template <class T>
struct Get;

// The primary template is only declared, so a field type without a specialization fails to compile
// instead of being read in some default way.
template <>
struct Get<bool> {
    static bool Read(const XRecordFields& f, int i, const char* name, XPiece, const XCryData&) {
        return f.Flag(i, name);
    }
};
template <>
struct Get<int32_t> {
    static int32_t Read(const XRecordFields& f, int i, const char* name, XPiece, const XCryData&) {
        return f.Int(i, name);
    }
};
template <>
struct Get<float> {
    static float Read(const XRecordFields& f, int i, const char* name, XPiece, const XCryData&) {
        return f.Float(i, name);
    }
};
template <>
struct Get<Vector3> {
    static Vector3 Read(const XRecordFields& f, int i, const char* name, XPiece, const XCryData&) {
        return f.Vector(i, name);
    }
};
template <>
struct Get<Color> {
    static Color Read(const XRecordFields& f, int i, const char* name, XPiece, const XCryData&) {
        return f.Colour(i, name);
    }
};
template <>
struct Get<std::string> {
    static std::string Read(const XRecordFields& f, int i, const char* name, XPiece piece,
                            const XCryData&) {
        std::string_view text = f.Piece(i, name);
        if (piece == XPiece::Tag && text == kUntaggedText) return kUntagged;
        return std::string(text);
    }
};
template <class E>
requires std::is_enum_v<E>
struct Get<E> {
    static E Read(const XRecordFields& f, int i, const char* name, XPiece, const XCryData&) {
        return static_cast<E>(f.Int(i, name));
    }
};

template <class F>
auto Lookup(const XRecordFields& f, int i, const char* name, F&& get) {
    // The index is parsed outside the try because Int already words its failures with tag, field
    // and piece; inside, that prefix would appear twice. Only a failure of get is wrapped here.
    int index = f.Int(i, name);
    try {
        return get(index);
    } catch (const XCryError& e) {
        f.Fail(i, name, e.what());
    }
}

template <>
struct Get<MeshRef> {
    static MeshRef Read(const XRecordFields& f, int i, const char* name, XPiece piece,
                        const XCryData& data) {
        return Lookup(f, i, name, [&](int index) {
            return index == -1 && piece == XPiece::OptionalShared ? MeshRef()
                                                                  : data.meshesData.GetMesh(index);
        });
    }
};
template <>
struct Get<PhysicsMaterialRef> {
    static PhysicsMaterialRef Read(const XRecordFields& f, int i, const char* name, XPiece,
                                   const XCryData& data) {
        return Lookup(f, i, name, [&](int index) {
            return index == -1 ? PhysicsMaterialRef()
                               : data.physicsMaterialsData.GetMaterial(index);
        });
    }
};
template <>
struct Get<std::vector<MaterialRef>> {
    static std::vector<MaterialRef> Read(const XRecordFields& f, int i, const char* name, XPiece,
                                         const XCryData& data) {
        std::string_view list = f.Piece(i, name);
        if (list.empty()) f.Fail(i, name, "the material list is empty");
        std::vector<MaterialRef> materials;
        // Lists are a few short indices: a plain loop, no library search per slot.
        const char* p = list.data();
        const char* end = p + list.size();
        // For "3:0:3" the passes see "3", "0" and "3" as slots 0 to 2, so the vector keeps slot
        // order and repeats.
        for (int slot = 0;; ++slot) {
            const char* stop = p;
            while (stop != end && *stop != ':') ++stop;
            std::string_view piece(p, static_cast<size_t>(stop - p));
            try {
                materials.push_back(data.materialsData.GetMaterial(X::ParseInt(piece)));
            } catch (const XCryError& e) {
                f.Fail(i, name, "slot " + std::to_string(slot) + ": " + e.what());
            }
            if (stop == end) break;
            p = stop + 1;
        }
        return materials;
    }
};

}  // namespace

// Flags play no part here: a field that is not read back is still written, so that later pieces
// keep their positions. Assets enter the tables in field order. An XMeshCollider with default
// values gives "0^0^0^-1^-1^0", and a marker record, having no fields, gives an empty text.
template <class R>
std::string XRecordText::Write(const R& record, XCryData& data) {
    std::string out;
    ForEachField<R>([&](const auto& f, int i) {
        if (i > 0) out += '^';
        Put(out, record.*f.member, f.piece, data);
    });
    return out;
}

// Texts are copied straight into the field, numbers and assets assigned.
template <class T>
void ReadInto(T& target, const XRecordFields& f, int i, const char* name, XPiece piece,
              const XCryData& data) {
    if constexpr (std::is_same_v<T, std::string>) {
        std::string_view text = f.Piece(i, name);
        if (piece == XPiece::Tag && text == kUntaggedText) {
            target = kUntagged;
        } else {
            target.assign(text.data(), text.size());
        }
    } else {
        target = Get<T>::Read(f, i, name, piece, data);
    }
}

// The index i counts unread fields too, so skipping cookingOptions (piece 2) still leaves mesh at
// piece 4. An unread field keeps the value it had, a missing piece fails only if its field is
// read, and surplus pieces are ignored. When a piece fails, the fields before it have already been
// replaced.
template <class R>
void XRecordText::ReadInto(const XRecordFields& pieces, const XCryData& data, R& record) {
    ForEachField<R>([&](const auto& f, int i) {
        // The sd:: is needed: inside this member the plain name finds XRecordText::ReadInto, which
        // hides the free function.
        if (f.Has(kRead)) sd::ReadInto(record.*f.member, pieces, i, f.name, f.piece, data);
    });
}

template <class R>
R XRecordText::Read(const XRecordFields& pieces, const XCryData& data) {
    R r;
    ReadInto(pieces, data, r);
    return r;
}

// The pieces point into text instead of copying it, so text must stay alive during the call; the
// returned record holds its own strings.
template <class R>
R XRecordText::Read(std::string_view text, const XCryData& data) {
    return Read<R>(XRecordFields(text, R::kTag), data);
}

// Instantiated here for every record, so the codecs stay in this file. A type argument cannot
// be put in parentheses, so the macro check does not apply.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define SD_XRECORD_TEXT(R)                                                             \
    template std::string XRecordText::Write<R>(const R&, XCryData&);                   \
    template R XRecordText::Read<R>(const XRecordFields&, const XCryData&);            \
    template void XRecordText::ReadInto<R>(const XRecordFields&, const XCryData&, R&); \
    template R XRecordText::Read<R>(std::string_view, const XCryData&);
// The templates are defined only in this file, so a new record type needs a row here, or other
// files that use it fail to link. XEntity.cpp relies on this first row.
SD_XRECORD_TEXT(XEntityRecord)
SD_XRECORD_TEXT(XTransform)
SD_XRECORD_TEXT(XBoxCollider)
SD_XRECORD_TEXT(XMeshCollider)
SD_XRECORD_TEXT(XMeshFilter)
SD_XRECORD_TEXT(XMeshRenderer)
SD_XRECORD_TEXT(XBreakableObjects)
SD_XRECORD_TEXT(XMeshBlinker)
SD_XRECORD_TEXT(XLevelCompleteMarker)
SD_XRECORD_TEXT(XCombineMarker)
#undef SD_XRECORD_TEXT
// NOLINTEND(bugprone-macro-parentheses)

namespace {
// Records whose text holds no asset write nothing into the tables.
XCryData& NoTables() {
    // Stays empty as long as the records that use it have no asset field. One that gains such a
    // field must take its tables as a parameter, or its indices would refer to this private set.
    static XCryData none;
    return none;
}
}  // namespace

// ---- XTransform ----

std::string XTransform::SerializedString() const { return XRecordText::Write(*this, NoTables()); }
XTransform XTransform::Deserialize(std::string_view s) {
    return XRecordText::Read<XTransform>(s, NoTables());
}
// Returns the piece undecoded: piece 1 of "-1^@0^@0^@1" is the text "@0", not a vector. A negative
// or too large i throws.
std::string XTransform::GetStr(std::string_view strs, int i) {
    return XRecordFields::GetStr(strs, i);
}

// ---- XBoxCollider ----

std::string XBoxCollider::SerializedString() const {
    // Although const, this can change the packaged tables: each call on a collider with a material
    // appends it again, so two calls give different indices.
    return SerializedString(*XCryReturns::Data());
}
std::string XBoxCollider::SerializedString(XCryData& data) const {
    return XRecordText::Write(*this, data);
}
XBoxCollider XBoxCollider::Deserialize(std::string_view s) {
    return Deserialize(s, *XCryReturns::Data());
}
XBoxCollider XBoxCollider::Deserialize(std::string_view s, const XCryData& data) {
    return XRecordText::Read<XBoxCollider>(s, data);
}
std::string XBoxCollider::GetStr(std::string_view strs, int i) {
    return XRecordFields::GetStr(strs, i);
}

// ---- XMeshCollider ----

std::string XMeshCollider::SerializedString() const {
    return SerializedString(*XCryReturns::Data());
}
std::string XMeshCollider::SerializedString(XCryData& data) const {
    return XRecordText::Write(*this, data);
}
XMeshCollider XMeshCollider::Deserialize(std::string_view s) {
    return Deserialize(s, *XCryReturns::Data());
}
XMeshCollider XMeshCollider::Deserialize(std::string_view s, const XCryData& data) {
    // In "1^0^30^-1^-1^1" the 30 is skipped and cookingOptions stays 0; both -1 pieces give empty
    // references without a table lookup.
    return XRecordText::Read<XMeshCollider>(s, data);
}
std::string XMeshCollider::GetStr(std::string_view strs, int i) {
    return XRecordFields::GetStr(strs, i);
}

// ---- XMeshFilter ----

std::string XMeshFilter::SerializedString() const { return SerializedString(*XCryReturns::Data()); }
std::string XMeshFilter::SerializedString(XCryData& data) const {
    return XRecordText::Write(*this, data);
}
XMeshFilter XMeshFilter::Deserialize(std::string_view s) {
    return Deserialize(s, *XCryReturns::Data());
}
XMeshFilter XMeshFilter::Deserialize(std::string_view s, const XCryData& data) {
    return XRecordText::Read<XMeshFilter>(s, data);
}
std::string XMeshFilter::GetStr(std::string_view strs, int i) {
    return XRecordFields::GetStr(strs, i);
}

// ---- XMeshRenderer ----

std::string XMeshRenderer::SerializedString() const {
    return SerializedString(*XCryReturns::Data());
}
std::string XMeshRenderer::SerializedString(XCryData& data) const {
    // Of the nine pieces only the material list touches the tables, and two slots with the same
    // material share one entry.
    return XRecordText::Write(*this, data);
}
XMeshRenderer XMeshRenderer::Deserialize(std::string_view s) {
    return Deserialize(s, *XCryReturns::Data());
}
XMeshRenderer XMeshRenderer::Deserialize(std::string_view s, const XCryData& data) {
    return XRecordText::Read<XMeshRenderer>(s, data);
}
std::string XMeshRenderer::GetStr(std::string_view strs, int i) {
    return XRecordFields::GetStr(strs, i);
}

// ---- XBreakableObjects ----

std::string XBreakableObjects::SerializedString() const {
    return XRecordText::Write(*this, NoTables());
}
XBreakableObjects XBreakableObjects::Deserialize(std::string_view s) {
    return XRecordText::Read<XBreakableObjects>(s, NoTables());
}
std::string XBreakableObjects::GetStr(std::string_view strs, int i) {
    return XRecordFields::GetStr(strs, i);
}

// ---- XMeshBlinker ----

std::string XMeshBlinker::SerializedString() const { return XRecordText::Write(*this, NoTables()); }
// A text with fewer than three pieces throws an XCryError that names block "mb" and the first
// field without a piece, provided the pieces before it parse.
XMeshBlinker XMeshBlinker::Deserialize(std::string_view s) {
    return XRecordText::Read<XMeshBlinker>(s, NoTables());
}
std::string XMeshBlinker::GetStr(std::string_view strs, int i) {
    return XRecordFields::GetStr(strs, i);
}

}  // namespace sd

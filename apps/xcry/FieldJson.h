/*
 * Converts between JSON and the value types of level record fields, one Codec per type. Read
 * checks the JSON and reports trouble through the caller's Fail, which knows the place, while the
 * codec supplies the key; Write gives JSON text. The vector, colour and list codecs are put
 * together from the simpler ones, so number limits and asset lookups behave alike wherever they
 * appear. Read relies on Fail to throw, because the code after a failed check goes on as if the
 * check had passed.
 */
#pragma once
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/resources/AssetDatabase.h"

namespace sd::fieldjson {

// The JSON form of each type a level record field holds: what authored scenes give and what
// dumps print. Both sides go through the records' field lists, so a new field needs no code here
// unless it brings a new type.

using Fail = std::function<void(const std::string&)>;  // throws; names where the value sits

// Declared without a body, so a field of a type that has no codec stops the build instead of being
// skipped.
template <class T>
struct Codec;

inline std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

// Shortest round-trip form; "-0" reads as a different number to people.
inline std::string Number(float value) {
    // Minus zero compares equal to 0, so this turns it into plain zero and leaves other values
    // alone.
    if (value == 0) value = 0;
    // Ample room: the shortest form of a float takes about 15 characters, as in "-1.1754944e-38".
    std::array<char, 32> buf;
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    // to_chars writes no terminating zero, so the end pointer gives the length.
    return std::string(buf.data(), res.ptr);
}

// A float the level text can hold: finite once narrowed to single precision.
inline float ToFloat(const nlohmann::json& v, const char* key, const Fail& fail, const char* what) {
    // Whole numbers pass as well, so 3 can stand for 3.0. The caller's wording goes into the
    // message, so a bad element of a list is told that a list is wanted.
    if (!v.is_number()) fail(Quoted(key) + " must be " + what);
    float f = v.get<float>();
    // JSON numbers are doubles here: 1e39 is finite as a double but becomes infinite as a float,
    // and is refused.
    if (!std::isfinite(f))
        fail(Quoted(key) + ": " + v.dump() + " is out of range for a level number");
    return f;
}

template <>
struct Codec<bool> {
    static bool Read(const nlohmann::json& v, const char* key, const Fail& fail) {
        if (!v.is_boolean()) fail(Quoted(key) + " must be true or false");
        return v.get<bool>();
    }
    static std::string Write(bool v) { return v ? "true" : "false"; }
};

template <>
struct Codec<int32_t> {
    static int32_t Read(const nlohmann::json& v, const char* key, const Fail& fail) {
        // Goes by how the number is written: 2 is accepted, 2.0 is not.
        if (!v.is_number_integer()) fail(Quoted(key) + " must be a whole number");
        // Unsigned values are compared as unsigned, because one above the 64-bit signed range
        // would turn negative if read as int64_t and could slip past the upper limit. 4294967295
        // is refused here, being above 2147483647.
        if (v.is_number_unsigned()
                ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                   v.get<int64_t>() > std::numeric_limits<int32_t>::max())) {
            fail(Quoted(key) + ": " + v.dump() + " is out of range for a 32-bit whole number");
        }
        return static_cast<int32_t>(v.get<int64_t>());
    }
    static std::string Write(int32_t v) { return std::to_string(v); }
};

// Enums travel as their numbers, so renumbering the enumerators changes what existing scene files
// mean.
template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    static E Read(const nlohmann::json& v, const char* key, const Fail& fail) {
        return static_cast<E>(Codec<int32_t>::Read(v, key, fail));
    }
    static std::string Write(E v) { return std::to_string(static_cast<int>(v)); }
};

template <>
struct Codec<float> {
    static float Read(const nlohmann::json& v, const char* key, const Fail& fail) {
        return ToFloat(v, key, fail, "a number");
    }
    static std::string Write(float v) { return Number(v); }
};

template <>
struct Codec<Vector3> {
    static Vector3 Read(const nlohmann::json& v, const char* key, const Fail& fail) {
        // The size is settled before the elements are indexed below.
        if (!v.is_array() || v.size() != 3) fail(Quoted(key) + " must be a list of three numbers");
        const char* what = "a list of three numbers";
        return {ToFloat(v[0], key, fail, what), ToFloat(v[1], key, fail, what),
                ToFloat(v[2], key, fail, what)};
    }
    static std::string Write(Vector3 v) {
        return "[" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + "]";
    }
};

template <>
struct Codec<Color> {
    static Color Read(const nlohmann::json& v, const char* key, const Fail& fail) {
        // Alpha has no default: a list of three is an error.
        if (!v.is_array() || v.size() != 4) fail(Quoted(key) + " must be a list of four numbers");
        const char* what = "a list of four numbers";
        return {ToFloat(v[0], key, fail, what), ToFloat(v[1], key, fail, what),
                ToFloat(v[2], key, fail, what), ToFloat(v[3], key, fail, what)};
    }
    static std::string Write(Color c) {
        return "[" + Number(c.r) + "," + Number(c.g) + "," + Number(c.b) + "," + Number(c.a) + "]";
    }
};

template <>
struct Codec<std::string> {
    static std::string Read(const nlohmann::json& v, const char* key, const Fail& fail) {
        if (!v.is_string()) fail(Quoted(key) + " must be a text");
        return v.get<std::string>();
    }
    // Dumping through the JSON library adds the quotes and escapes quotes, backslashes and control
    // characters in the text.
    static std::string Write(const std::string& v) { return nlohmann::json(v).dump(); }
};

// Assets by id, null for none; assets made in code (combined meshes) have no id and show their
// name in brackets.
template <class Ref, Ref (*Get)(const std::string&)>
struct AssetCodec {
    static Ref Read(const nlohmann::json& v, const char* key, const Fail& fail) {
        // null is a valid choice of no asset, and is told apart from an id that cannot be found.
        if (v.is_null()) return nullptr;
        if (!v.is_string()) fail(Quoted(key) + " must be an asset id or null");
        try {
            return Get(v.get<std::string>());
        } catch (const std::exception& e) {
            fail(Quoted(key) + ": " + e.what());
        }
        // Needed for the compiler, which cannot tell that fail throws.
        return nullptr;
    }
    static std::string Write(const Ref& asset) {
        if (!asset) return "null";
        std::string id = AssetDatabase::IdOf(asset.get());
        // The bracketed name is for people reading a dump; Read would look it up as an id.
        return nlohmann::json(id.empty() ? "(" + asset->name + ")" : id).dump();
    }
};

// Mesh, material and physics material differ just in their lookup function, so they inherit Read
// and Write from the shared codec.
template <>
struct Codec<MeshRef> : AssetCodec<MeshRef, &AssetDatabase::GetMesh> {};
template <>
struct Codec<MaterialRef> : AssetCodec<MaterialRef, &AssetDatabase::GetMaterial> {};
template <>
struct Codec<PhysicsMaterialRef>
    : AssetCodec<PhysicsMaterialRef, &AssetDatabase::GetPhysicsMaterial> {};

template <>
struct Codec<std::vector<MaterialRef>> {
    static std::vector<MaterialRef> Read(const nlohmann::json& v, const char* key,
                                         const Fail& fail) {
        if (!v.is_array())
            fail(Quoted(key) + " must be a list of material ids (null for an empty slot)");
        std::vector<MaterialRef> list;
        // Elements are read under the key of the whole list, so an error names the list and not
        // the slot. A null keeps its place as an empty slot, and an empty list is accepted at this
        // level.
        for (const nlohmann::json& id : v) list.push_back(Codec<MaterialRef>::Read(id, key, fail));
        return list;
    }
    static std::string Write(const std::vector<MaterialRef>& v) {
        std::string list = "[";
        // The comma goes before each element but the first, so an empty list gives "[]".
        for (size_t i = 0; i < v.size(); ++i)
            list += (i ? "," : "") + Codec<MaterialRef>::Write(v[i]);
        return list + "]";
    }
};

}  // namespace sd::fieldjson

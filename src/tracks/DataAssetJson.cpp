/*
 * Turns a JSON data asset into typed values and reports whatever is wrong with it as a
 * DataAssetError. ReadDataAssetFile parses the file, a JsonFields wraps one object of the result,
 * and its getters go through Field for the lookup and Fail for the error. ObjectArray hands out
 * further JsonFields for nested objects, each with a longer path for its messages. Template names
 * resolve only against a library, so ReadTemplateLibrary has to run before Template or
 * TemplateArray.
 */
#include "tracks/DataAssetJson.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/resources/JsonText.h"

namespace sd {

nlohmann::json ReadDataAssetFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code code;
    // The error_code overload does not throw, so a missing file leaves here as a DataAssetError
    // like the other failures.
    const auto size = std::filesystem::file_size(path, code);
    if (code) throw DataAssetError(name + ": cannot be read: " + code.message());
    // Checked before reading, so an oversized file is never loaded; exactly 4194304 bytes still
    // passes.
    if (size > kMaxDataAssetBytes) {
        throw DataAssetError(name + ": is " + std::to_string(size) + " bytes, more than the " +
                             std::to_string(kMaxDataAssetBytes) + " a data asset may have");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened. An empty file passes and is left to the parser.
    if (!in) throw DataAssetError(name + ": cannot be read");
    try {
        return ParseJsonText(text.str(), name);
    } catch (const JsonTextError& ex) {
        throw DataAssetError(ex.what());
    }
}

// Keeps a pointer to the object, not a copy: the parsed document must outlive this reader and the
// ones ObjectArray makes from it.
JsonFields::JsonFields(const nlohmann::json& object, std::string where)
    : object_(&object), where_(std::move(where)) {
    if (!object.is_object()) throw DataAssetError(where_ + ": expected a JSON object");
}

const nlohmann::json* JsonFields::Field(std::string_view key) const {
    auto it = object_->find(key);
    if (it == object_->end() || it->is_null()) return nullptr;
    return &*it;
}

void JsonFields::Fail(std::string_view key, const std::string& message) const {
    throw DataAssetError(where_ + "." + std::string(key) + ": " + message);
}

namespace {
// Takes whole numbers only; 3.0 is a float in JSON and is refused.
bool AsInt32(const nlohmann::json& v, int& out) {
    if (v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        // Large unsigned values must be refused before n is trusted: 18446744073709551615 read as
        // int64_t becomes -1 and would pass the range check below.
        if (v.is_number_unsigned() &&
            v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())) {
            return false;
        }
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(n);
        return true;
    }
    return false;
}
}  // namespace

int JsonFields::Int(std::string_view key, int defaultValue) const {
    const nlohmann::json* v = Field(key);
    if (!v) return defaultValue;
    int out = 0;
    if (!AsInt32(*v, out)) Fail(key, "expected a 32-bit integer, found " + ShortJson(*v));
    return out;
}

float JsonFields::Float(std::string_view key, float defaultValue) const {
    const nlohmann::json* v = Field(key);
    if (!v) return defaultValue;
    if (!v->is_number()) Fail(key, "expected a number, found " + ShortJson(*v));
    const auto d = v->get<double>();
    // Narrowing a double beyond the float range is undefined, so 1e39 is refused here, before the
    // cast.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Fail(key, "number out of range: " + ShortJson(*v));
    }
    return static_cast<float>(d);
}

std::string JsonFields::String(std::string_view key, std::string defaultValue) const {
    const nlohmann::json* v = Field(key);
    if (!v) return defaultValue;
    if (!v->is_string()) Fail(key, "expected a text, found " + ShortJson(*v));
    return v->get<std::string>();
}

Directions JsonFields::Direction(std::string_view key, Directions defaultValue) const {
    const nlohmann::json* v = Field(key);
    if (!v) return defaultValue;
    int number = 0;
    // A number is taken as it is, named or not: 3 becomes Left, and 7 stays a Directions value
    // without a name.
    if (AsInt32(*v, number)) return static_cast<Directions>(number);
    if (v->is_string()) {
        if (auto d = DirectionFromName(v->get<std::string>())) return *d;
    }
    // Fail never returns, so no value is needed after it.
    Fail(key, "expected Forward, Right, Back, Left, None or a number, found " + ShortJson(*v));
}

std::vector<int> JsonFields::IntArray(std::string_view key) const {
    std::vector<int> out;
    const nlohmann::json* v = Field(key);
    if (!v) return out;
    if (!v->is_array()) Fail(key, "expected an array of integers");
    for (std::size_t i = 0; i < v->size(); ++i) {
        int n = 0;
        // Null counts as absent only for a whole field; inside an array it is an error, reported
        // with its index, such as "key[2]".
        if (!AsInt32((*v)[i], n)) {
            Fail(std::string(key) + "[" + std::to_string(i) + "]",
                 "expected a 32-bit integer, found " + ShortJson((*v)[i]));
        }
        out.push_back(n);
    }
    return out;
}

std::vector<std::string> JsonFields::StringArray(std::string_view key) const {
    std::vector<std::string> out;
    const nlohmann::json* v = Field(key);
    if (!v) return out;
    if (!v->is_array()) Fail(key, "expected an array of names");
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_string()) {
            Fail(std::string(key) + "[" + std::to_string(i) + "]",
                 "expected a name, found " + ShortJson((*v)[i]));
        }
        out.push_back((*v)[i].get<std::string>());
    }
    return out;
}

TemplateRef JsonFields::Template(std::string_view key, const TemplateLibrary& library) const {
    const nlohmann::json* v = Field(key);
    if (!v) return nullptr;
    if (!v->is_string()) Fail(key, "expected a template name, found " + ShortJson(*v));
    TemplateRef t = library.Find(v->get<std::string>());
    if (!t) Fail(key, "no template named '" + v->get<std::string>() + "'");
    return t;
}

std::vector<TemplateRef> JsonFields::TemplateArray(std::string_view key,
                                                   const TemplateLibrary& library) const {
    std::vector<TemplateRef> out;
    // StringArray has already refused entries that are not texts; i only serves to name the
    // failing entry.
    for (std::size_t i = 0; const std::string& name : StringArray(key)) {
        TemplateRef t = library.Find(name);
        if (!t)
            Fail(std::string(key) + "[" + std::to_string(i) + "]",
                 "no template named '" + name + "'");
        out.push_back(std::move(t));
        ++i;
    }
    return out;
}

std::vector<JsonFields> JsonFields::ObjectArray(std::string_view key) const {
    std::vector<JsonFields> out;
    const nlohmann::json* v = Field(key);
    if (!v) return out;
    if (!v->is_array()) Fail(key, "expected an array of objects");
    for (std::size_t i = 0; i < v->size(); ++i) {
        // The path grows with each level, e.g. "file.presets[1]", and the constructor throws if
        // the entry is not an object.
        out.emplace_back((*v)[i], where_ + "." + std::string(key) + "[" + std::to_string(i) + "]");
    }
    return out;
}

// Looks at this object's own keys only, so nested objects need their own call. A known key holding
// null passes.
void JsonFields::RejectUnknown(std::initializer_list<std::string_view> known) const {
    for (auto it = object_->begin(); it != object_->end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || k == it.key();
        if (!found) Fail(it.key(), "unknown field");
    }
}

TemplateLibrary ReadTemplateLibrary(const JsonFields& file) {
    TemplateLibrary library;
    for (std::size_t i = 0; const std::string& name : file.StringArray("templates")) {
        // Each name is added before the next is checked, which is how a repeat is found: ["A",
        // "B", "A"] fails at templates[2].
        if (name.empty() || library.Contains(name)) {
            file.Fail(
                "templates[" + std::to_string(i) + "]",
                name.empty() ? "empty template name" : "template '" + name + "' listed twice");
        }
        library.AddPlaceholder(name);
        ++i;
    }
    return library;
}

}  // namespace sd

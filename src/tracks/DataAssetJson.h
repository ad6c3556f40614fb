#pragma once
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Template.h"

#include "tracks/Directions.h"
#include "tracks/TemplateLibrary.h"

namespace sd {

// Data asset content that cannot be used; the message names the file and the field.
class DataAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Data assets are small; a larger file is a mistake, not a level.
constexpr std::uintmax_t kMaxDataAssetBytes = 4u * 1024u * 1024u;  // bytes

// Reads and parses a JSON data asset. Throws DataAssetError naming the file, and for
// malformed JSON the line and column, when it is missing, too large or not JSON.
nlohmann::json ReadDataAssetFile(const std::filesystem::path& path);

// Typed reads of one JSON object's fields; absent or null fields take the default and every
// error names `where` ("file: presets[1]") and the field.
class JsonFields {
public:
    // Throws DataAssetError unless `object` is a JSON object.
    JsonFields(const nlohmann::json& object, std::string where);

    int Int(std::string_view key, int defaultValue) const;
    float Float(std::string_view key, float defaultValue) const;
    std::string String(std::string_view key, std::string defaultValue) const;
    // A name ("Forward") or a 32-bit number.
    Directions Direction(std::string_view key, Directions defaultValue) const;
    std::vector<int> IntArray(std::string_view key) const;
    std::vector<std::string> StringArray(std::string_view key) const;
    // A template name from the library, or null when absent.
    TemplateRef Template(std::string_view key, const TemplateLibrary& library) const;
    std::vector<TemplateRef> TemplateArray(std::string_view key,
                                           const TemplateLibrary& library) const;
    // The array's objects; empty when absent.
    std::vector<JsonFields> ObjectArray(std::string_view key) const;

    // A misspelt field would otherwise be ignored without a word.
    void RejectUnknown(std::initializer_list<std::string_view> known) const;

    // "where.key: message"
    [[noreturn]] void Fail(std::string_view key, const std::string& message) const;
    const std::string& Where() const { return where_; }

private:
    const nlohmann::json* Field(std::string_view key) const;  // null when absent or null

    const nlohmann::json* object_;
    std::string where_;
};

// The template library declared by a presets file's "templates" list of names.
TemplateLibrary ReadTemplateLibrary(const JsonFields& file);

}  // namespace sd

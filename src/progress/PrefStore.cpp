/*
 * Gives the game typed reads and writes over the current platform preference store. Ints, floats
 * and strings pass straight through, while booleans and 64-bit integers are written as text and
 * parsed again on reading. Those two reads go through StoredText and then a strict parser, and
 * anything unusable ends in a fallback value, so callers need no error handling for a bad entry.
 */
#include "progress/PrefStore.h"

#include <charconv>
#include <optional>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace sd {
namespace {

std::string_view TrimSpace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// The second argument must already be lower case, since only the first is folded. Folding covers A
// to Z alone and so does not depend on the locale.
bool EqualsNoCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

// The whole trimmed text must be a number that fits: " +42 " gives 42, while "12x", an empty text
// and a value beyond 64 bits give nothing. The test for '-' leaves "+-5" with its plus sign, so
// that from_chars refuses it instead of reading -5.
std::optional<std::int64_t> ParseLong(std::string_view text) {
    text = TrimSpace(text);
    // from_chars takes a leading '-' but not a '+'.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    text = TrimSpace(text);
    if (EqualsNoCase(text, "true")) return true;
    if (EqualsNoCase(text, "false")) return false;
    return std::nullopt;
}

// The stored text of a key written as text; nothing when absent, and a warning too when the
// key holds another kind.
std::optional<std::string> StoredText(std::string_view key, const char* kindName) {
    std::optional<PrefValue> value = PreferenceStore::Current().Get(key);
    if (!value) return std::nullopt;
    if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
    Log::Warning("Preference \"" + std::string(key) + "\" does not hold text, so no " + kindName +
                 " can be read from it");
    return std::nullopt;
}

PreferenceStore& Store() { return PreferenceStore::Current(); }

}  // namespace

bool PrefStore::HasKey(std::string_view key) { return Store().HasKey(key); }

void PrefStore::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}

void PrefStore::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }

// LevelUp calls this inside its own PrefStore::Transaction, so the group opened here must be able
// to nest. Adding 1 to 2147483647 stores -2147483648.
void PrefStore::SetIntAdd(std::string_view key, int value) {
    // Read and write under one write lock: another game on the same file cannot write between
    // them, so neither addition is lost.
    PreferenceStore::Transaction group(Store());
    // Unsigned arithmetic wraps without undefined behaviour; the cast back is modular (C++20).
    auto sum = static_cast<std::uint32_t>(GetInt(key, 0)) + static_cast<std::uint32_t>(value);
    Store().SetInt(key, static_cast<int>(sum));
    group.Commit();
}

void PrefStore::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }

// The entry is text, so it has to be read back with GetLong; GetInt is not its counterpart.
void PrefStore::SetLong(std::string_view key, std::int64_t value) {
    Store().SetString(key, std::to_string(value));
}

void PrefStore::SetBool(std::string_view key, bool value) {
    Store().SetString(key, value ? "true" : "false");
}

std::string PrefStore::GetString(std::string_view key) { return GetString(key, ""); }

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value = Store().GetString(key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int PrefStore::GetInt(std::string_view key) { return GetInt(key, 0); }

int PrefStore::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key).value_or(defaultValue);
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key).value_or(defaultValue);
}

// 0 stands for an absent key, another kind and unreadable text alike; a caller that must tell a
// stored 0 from an absent key needs HasKey.
std::int64_t PrefStore::GetLong(std::string_view key) {
    std::optional<std::string> text = StoredText(key, "64-bit integer");
    if (!text) return 0;
    std::optional<std::int64_t> value = ParseLong(*text);
    if (value) return *value;
    Log::Warning("Preference \"" + std::string(key) +
                 "\" is not a decimal 64-bit integer; reading 0");
    return 0;
}

// The default covers an absent key, another kind and unreadable text, so it should be the harmless
// answer. For example, Levels reads lock flags with true: a flag holding "1" gives a warning and
// the level stays locked.
bool PrefStore::GetBool(std::string_view key, bool defaultValue) {
    std::optional<std::string> text = StoredText(key, "boolean");
    if (!text) return defaultValue;
    std::optional<bool> value = ParseBool(*text);
    if (value) return *value;
    Log::Warning("Preference \"" + std::string(key) +
                 "\" is neither \"true\" nor \"false\"; reading " +
                 (defaultValue ? "true" : "false"));
    return defaultValue;
}

}  // namespace sd

#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sd {

// JSON text that cannot be read; the message names the file and, where it can, the line.
class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No data asset nests this deep; deeper values would exhaust the stack when printed or walked.
constexpr int kMaxJsonDepth = 64;               // arrays and objects inside one another
constexpr std::size_t kMaxJsonShownChars = 60;  // characters of a value quoted in a message

// Parses the text of a data asset. Throws JsonTextError, never the library's own exceptions:
// "FILE: malformed JSON at line L, column C: ...", "FILE: ... nested deeper than 64 ..." and
// "FILE: number out of range ..." (1e999). Library text in a message is cut short.
nlohmann::json ParseJsonText(std::string_view text, const std::string& file);

// The value as JSON cut to kMaxJsonShownChars ("..." marks the cut), so that a message never
// pastes a megabyte value; costs no more than the characters it shows, however large the value.
std::string ShortJson(const nlohmann::json& value);

// A library or other message cut to a few hundred characters, for the readers' own errors.
std::string ShortText(std::string_view text);

// "line L, column C" of a byte offset into the text (offsets counted from 1, as the library does).
std::string LineAndColumn(std::string_view text, std::size_t byte);

}  // namespace sd

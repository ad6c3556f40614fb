#include "platform/resources/JsonText.h"

#include <algorithm>

namespace sd {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxShownMessage = 240;  // characters of a library message kept

// The byte offset (from 1) of the first bracket that opens a value deeper than the limit, or 0.
// Runs before the parser so that nothing deeper is ever built.
std::size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i + 1;
        } else if (c == ']' || c == '}') {
            --depth;  // unbalanced text is the parser's to report
        }
    }
    return 0;
}

// Appends at most the budget's worth of the value; false once the budget is spent.
bool AppendShort(std::string& out, const Json& value, std::size_t budget, int depth) {
    if (out.size() >= budget) return false;
    if (depth > kMaxJsonDepth) {
        out += "...";
        return false;
    }
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                if (!AppendShort(out, Json(it.key().substr(0, budget)), budget, depth + 1))
                    return false;
                out += ':';
                if (!AppendShort(out, it.value(), budget, depth + 1)) return false;
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& item : value) {
                if (!first) out += ',';
                first = false;
                if (!AppendShort(out, item, budget, depth + 1)) return false;
            }
            out += ']';
            break;
        }
        case Json::value_t::string: {
            // Only the prefix that can be shown is escaped; a cut inside a UTF-8 sequence is
            // replaced rather than thrown on.
            const std::string& s = value.get_ref<const std::string&>();
            out += Json(s.substr(0, budget)).dump(-1, ' ', false, Json::error_handler_t::replace);
            if (s.size() > budget) return false;
            break;
        }
        default:
            out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
            break;
    }
    return out.size() <= budget;
}

}  // namespace

std::string ShortText(std::string_view text) {
    if (text.size() <= kMaxShownMessage) return std::string(text);
    return std::string(text.substr(0, kMaxShownMessage)) + "...";
}

std::string LineAndColumn(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

std::string ShortJson(const Json& value) {
    std::string out;
    if (AppendShort(out, value, kMaxJsonShownChars, 0) && out.size() <= kMaxJsonShownChars)
        return out;
    out.resize(std::min(out.size(), kMaxJsonShownChars));
    return out + "...";
}

Json ParseJsonText(std::string_view text, const std::string& file) {
    if (const std::size_t at = TooDeepAt(text); at != 0) {
        throw JsonTextError(file + ": at " + LineAndColumn(text, at) +
                            ": arrays and objects nested deeper than " +
                            std::to_string(kMaxJsonDepth) + " levels");
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw JsonTextError(file + ": malformed JSON at " + LineAndColumn(text, e.byte) + ": " +
                            ShortText(e.what()));
    } catch (const Json::out_of_range& e) {
        // The parser's only range error is a number too large for a double (1e999).
        throw JsonTextError(file + ": number out of range: " + ShortText(e.what()));
    } catch (const Json::exception& e) {
        throw JsonTextError(file + ": cannot read the JSON: " + ShortText(e.what()));
    }
}

}  // namespace sd

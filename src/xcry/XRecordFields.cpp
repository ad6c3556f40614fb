#include "xcry/XRecordFields.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace sd {

XRecordFields::XRecordFields(std::string_view text, const char* tag) : tag_(tag) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        const char* at = FindChar(p, end, '^');
        if (count_ < kMaxPieces) pieces_[count_] = {p, static_cast<size_t>(at - p)};
        ++count_;
        if (at == end) break;
        p = at + 1;
    }
}

namespace {

// The common number texts ("-12.5", ".25", "3") read in one call. Accepts only texts that
// the full reader accepts with the same value; anything else (a "+", "inf", exponents out of
// range, bad text) goes to the full reader, which also words the errors.
bool FastFloat(std::string_view text, float& value) {
    if (text.empty()) return false;
    size_t lead = text[0] == '-' ? 1 : 0;
    if (lead >= text.size()) return false;
    char c = text[lead];
    if (c != '.' && (c < '0' || c > '9')) return false;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

}  // namespace

void XRecordFields::Missing(int i, const char* field) const {
    Fail(i, field, "missing: the record has " + std::to_string(count_) + (count_ == 1 ? " piece" : " pieces"));
}

float XRecordFields::Float(int i, const char* field) const {
    float value = 0;
    if (FastFloat(Piece(i, field), value)) return value;
    return Parse(i, field, [](std::string_view p) { return XCryExtents::ParseFloat(p); });
}

int32_t XRecordFields::Int(int i, const char* field) const {
    return Parse(i, field, [](std::string_view p) { return XCryExtents::ParseInt(p); });
}

Vector3 XRecordFields::Vector(int i, const char* field) const {
    std::string_view text = Piece(i, field);
    if (text == "@1") return Vector3::One();
    if (text == "@0") return Vector3::Zero();
    // Three numbers and optional ignored pieces, as the full reader takes them.
    float v[3];
    const char* p = text.data();
    const char* end = p + text.size();
    bool fast = true;
    for (int k = 0; k < 3 && fast; ++k) {
        const char* from = p;
        while (p != end && *p != ':') ++p;
        if (p == end && k < 2) {
            fast = false;
            break;
        }
        fast = FastFloat(std::string_view(from, static_cast<size_t>(p - from)), v[k]);
        if (p != end) ++p;
    }
    if (fast) return {v[0], v[1], v[2]};
    return Parse(i, field, [](std::string_view p) { return XCryExtents::DeserializeVector3(p); });
}

Color XRecordFields::Colour(int i, const char* field) const {
    return Parse(i, field, [](std::string_view p) { return XCryExtents::DeserializeColor(p); });
}

void XRecordFields::Fail(int i, const char* field, const std::string& what) const {
    throw XCryError("block \"" + std::string(tag_) + "\", field \"" + field + "\" (piece " + std::to_string(i) +
                    "): " + what);
}

std::string XRecordFields::GetStr(std::string_view strs, int i) {
    if (i < 0) throw XCryError("piece " + std::to_string(i) + " of a record does not exist");
    auto pieces = XCryExtents::Split(strs, '^');
    if (static_cast<size_t>(i) >= pieces.size()) {
        throw XCryError("record " + XCryExtents::Quote(strs) + " has " + std::to_string(pieces.size()) +
                        " pieces, piece " + std::to_string(i) + " was asked for");
    }
    return std::string(pieces[static_cast<size_t>(i)]);
}

}  // namespace sd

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

XRecordFields::XRecordFields(std::string_view text, const char* tag,
                             std::span<const char* const> carets)
    : tag_(tag) {
    const char* p = text.data();
    const char* end = p + text.size();
    auto at = std::lower_bound(carets.begin(), carets.end(), p);
    for (; at != carets.end() && *at < end; ++at) {
        if (count_ < kMaxPieces) pieces_[count_] = {p, static_cast<size_t>(*at - p)};
        ++count_;
        p = *at + 1;
    }
    if (count_ < kMaxPieces) pieces_[count_] = {p, static_cast<size_t>(end - p)};
    ++count_;
}

namespace {

// What the number reader takes from a piece start that the full reader takes the same way: an
// optional "-" and then a digit or ".". Keeps out "+", "inf", "nan" and spaces.
bool StartsLikeANumber(const char* p, const char* end) {
    if (p != end && *p == '-') ++p;
    return p != end && (*p == '.' || (*p >= '0' && *p <= '9'));
}

// The number texts the writer makes ("-12.346", ".5", "100") read at p without the library
// call; returns where the number stops, or nullptr for anything else (an exponent, no digits,
// more digits than the exact path takes), which goes to the library reader. Exact: a whole
// number below 2^24 and a power of ten up to 10^10 are both floats, and one division of the two
// rounds the decimal value as the library reader does.
const char* ReadShortNumber(const char* p, const char* end, float& value) {
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                             1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    bool negative = p != end && *p == '-';
    if (negative) ++p;
    uint32_t digits = 0;
    int count = 0, decimals = 0;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++count)
        digits = digits * 10 + (*p - '0');
    if (p != end && *p == '.') {
        for (++p; p != end && static_cast<unsigned>(*p - '0') < 10; ++p, ++count, ++decimals) {
            digits = digits * 10 + (*p - '0');
        }
    }
    if (count == 0 || count > 9 || decimals > 10 || digits > (1u << 24)) return nullptr;
    if (p != end && (*p == 'e' || *p == 'E')) return nullptr;
    float v = static_cast<float>(digits) / kPowersOfTen[decimals];
    value = negative ? -v : v;
    return p;
}

// A whole piece as a number, by the short reader or else the library's. Accepts only texts
// that the full reader accepts with the same value; anything else (a "+", "inf", exponents out
// of range, bad text) goes to the full reader, which also words the errors.
bool FastFloat(std::string_view text, float& value) {
    const char* end = text.data() + text.size();
    if (!StartsLikeANumber(text.data(), end)) return false;
    if (ReadShortNumber(text.data(), end, value) == end) return true;
    auto res = std::from_chars(text.data(), end, value, std::chars_format::general);
    return res.ec == std::errc() && res.ptr == end;
}

}  // namespace

void XRecordFields::Missing(int i, const char* field) const {
    Fail(
        i, field,
        "missing: the record has " + std::to_string(count_) + (count_ == 1 ? " piece" : " pieces"));
}

float XRecordFields::Float(int i, const char* field) const {
    float value = 0;
    if (FastFloat(Piece(i, field), value)) return value;
    return Parse(i, field, [](std::string_view p) { return XCryExtents::ParseFloat(p); });
}

int32_t XRecordFields::Int(int i, const char* field) const {
    // Short digit runs ("-1", "3", "12") without the library call; anything else, longer texts
    // included, goes to the full reader.
    std::string_view text = Piece(i, field);
    size_t lead = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() > lead && text.size() - lead <= 9) {
        int32_t value = 0;
        size_t k = lead;
        for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
            value = value * 10 + (text[k] - '0');
        if (k == text.size()) return lead ? -value : value;
    }
    return Parse(i, field, [](std::string_view p) { return XCryExtents::ParseInt(p); });
}

Vector3 XRecordFields::Vector(int i, const char* field) const {
    std::string_view text = Piece(i, field);
    if (text == "@1") return Vector3::One();
    if (text == "@0") return Vector3::Zero();
    // Three numbers and optional ignored pieces, as the full reader takes them. Each number is
    // read straight from the piece: the number reader stops at the ":" by itself.
    float v[3];
    const char* p = text.data();
    const char* end = p + text.size();
    bool fast = true;
    for (int k = 0; k < 3 && fast; ++k) {
        fast = StartsLikeANumber(p, end);
        if (!fast) break;
        const char* stop = ReadShortNumber(p, end, v[k]);
        if (!stop) {
            auto res = std::from_chars(p, end, v[k], std::chars_format::general);
            stop = res.ec == std::errc() ? res.ptr : nullptr;
        }
        fast = stop && (k < 2 ? stop != end && *stop == ':' : stop == end || *stop == ':');
        if (fast) p = stop + 1;
    }
    if (fast) return {v[0], v[1], v[2]};
    return Parse(i, field, [](std::string_view p) { return XCryExtents::DeserializeVector3(p); });
}

Color XRecordFields::Colour(int i, const char* field) const {
    return Parse(i, field, [](std::string_view p) { return XCryExtents::DeserializeColor(p); });
}

void XRecordFields::Fail(int i, const char* field, const std::string& what) const {
    throw XCryError("block \"" + std::string(tag_) + "\", field \"" + field + "\" (piece " +
                    std::to_string(i) + "): " + what);
}

std::string XRecordFields::GetStr(std::string_view strs, int i) {
    if (i < 0) throw XCryError("piece " + std::to_string(i) + " of a record does not exist");
    auto pieces = XCryExtents::Split(strs, '^');
    if (static_cast<size_t>(i) >= pieces.size()) {
        throw XCryError("record " + XCryExtents::Quote(strs) + " has " +
                        std::to_string(pieces.size()) + " pieces, piece " + std::to_string(i) +
                        " was asked for");
    }
    return std::string(pieces[static_cast<size_t>(i)]);
}

}  // namespace sd

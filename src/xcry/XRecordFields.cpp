#include "xcry/XRecordFields.h"

namespace sd {

XRecordFields::XRecordFields(std::string_view text, const char* tag) : tag_(tag) {
    size_t start = 0;
    while (true) {
        size_t end = text.find('^', start);
        if (count_ < kMaxPieces) pieces_[static_cast<size_t>(count_)] = text.substr(start, end - start);
        ++count_;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

std::string_view XRecordFields::Piece(int i, const char* field) const {
    if (i >= count_) {
        Fail(i, field, "missing: the record has " + std::to_string(count_) + (count_ == 1 ? " piece" : " pieces"));
    }
    return pieces_[static_cast<size_t>(i)];
}

float XRecordFields::Float(int i, const char* field) const {
    return Parse(i, field, [](std::string_view p) { return XCryExtents::ParseFloat(p); });
}

int32_t XRecordFields::Int(int i, const char* field) const {
    return Parse(i, field, [](std::string_view p) { return XCryExtents::ParseInt(p); });
}

Vector3 XRecordFields::Vector(int i, const char* field) const {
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

#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "xcry/XCryExtents.h"

namespace sd {

// The "^"-separated pieces of one record, read field by field. Every failure names the
// block tag, the field and its piece; the builder adds the entity block.
class XRecordFields {
public:
    static constexpr int kMaxPieces = 12;  // more than any record has; later pieces are ignored

    XRecordFields(std::string_view text, const char* tag);

    int Count() const { return count_; }
    std::string_view Piece(int i, const char* field) const;
    float Float(int i, const char* field) const;
    int32_t Int(int i, const char* field) const;
    bool Flag(int i, const char* field) const { return XCryExtents::DeserializeBool(Piece(i, field)); }
    Vector3 Vector(int i, const char* field) const;
    Color Colour(int i, const char* field) const;

    // Wraps a failure of `parse` on piece i with the tag and field.
    template <class F>
    auto Parse(int i, const char* field, F&& parse) const -> decltype(parse(std::string_view())) {
        std::string_view piece = Piece(i, field);
        try {
            return parse(piece);
        } catch (const XCryError& e) {
            Fail(i, field, e.what());
        }
    }
    [[noreturn]] void Fail(int i, const char* field, const std::string& what) const;

    // Piece i of a record text split at "^"; too few pieces is an error.
    static std::string GetStr(std::string_view strs, int i);

private:
    std::array<std::string_view, kMaxPieces> pieces_;
    int count_ = 0;
    const char* tag_;
};

}  // namespace sd

#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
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
    // The same pieces from the "^" positions that a scan of the whole entity block found, in
    // order (pointers into the buffer `text` lies in): no second pass over the record.
    XRecordFields(std::string_view text, const char* tag, std::span<const char* const> carets);

    int Count() const { return count_; }
    std::string_view Piece(int i, const char* field) const {
        if (i >= count_) Missing(i, field);
        return std::string_view(pieces_[i].data, pieces_[i].size);
    }
    float Float(int i, const char* field) const;
    int32_t Int(int i, const char* field) const;
    bool Flag(int i, const char* field) const {
        return XCryExtents::DeserializeBool(Piece(i, field));
    }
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

    // The first `c` in [p, end), or end. Looks at eight characters at a time: the pieces and
    // blocks of a level line are too short for a library search call to pay off.
    static const char* FindChar(const char* p, const char* end, char c) {
        const uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(c);
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            uint64_t x = word ^ pattern;
            uint64_t zero = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
            if (zero != 0) return p + std::countr_zero(zero) / 8;  // the lowest zero byte is exact
            p += 8;
        }
        while (p != end && *p != c) ++p;
        return p;
    }

private:
    [[noreturn]] void Missing(int i, const char* field) const;

    // Left uninitialised on purpose: only the first count_ are set and read, and clearing the
    // whole array on every record showed up as a tenth of the parse time.
    struct Span {
        const char* data;
        size_t size;
    };
    Span pieces_[kMaxPieces];
    int count_ = 0;
    const char* tag_;
};

}  // namespace sd

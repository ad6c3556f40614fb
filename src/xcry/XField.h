#pragma once
#include <cstdint>
#include <tuple>
#include <utility>

namespace sd {

// How one field's piece of a record text is written and read.
enum class XPiece : uint8_t {
    Value,           // the text of its type: flag, integer, number, vector, colour or plain text
    Tag,             // an entity tag: "Untagged" is written "#U"
    SharedAsset,     // position in its table; equal assets share one entry; -1 is not accepted
    OptionalShared,  // the same, -1 for none
    AppendedAsset,   // physics materials: every record that has one appends it; -1 for none
};

enum XFieldFlags : uint8_t {
    kCaptured = 1,   // copied from the live component when a line is written
    kApplied = 2,    // copied onto the new component when a line is built
    kRead = 4,       // its piece is parsed (a piece that is not read leaves the field at 0)
    kApplyLast = 8,  // set after the other fields (enabled and active flags)
    kDefault = kCaptured | kApplied | kRead,
};

// One field of a level record: its piece in the record text (its position in the record's
// field list), the live property it is captured from and applied to, and its key in authored
// scenes and dumps. A field without a live property (get and set null) is accepted by the
// authoring tool and ignored.
template <class R, class L, class T>
struct XField {
    using Record = R;
    using Live = L;
    using Type = T;

    const char* name;  // the record field, as messages name it
    const char* key;   // its key in authored scenes and dumps
    T R::*member;
    XPiece piece = XPiece::Value;
    T (*get)(const L&) = nullptr;
    void (*set)(L&, const T&) = nullptr;
    uint8_t flags = kDefault;

    constexpr bool Has(uint8_t f) const { return (flags & f) == f; }
    constexpr bool HasLive() const { return get != nullptr && set != nullptr; }
};

// Calls fn(field, pieceIndex) for every field of record R, in piece order.
template <class R, class F>
constexpr void ForEachField(F&& fn) {
    constexpr auto fields = R::Fields();
    [&]<size_t... I>(std::index_sequence<I...>) {
        (fn(std::get<I>(fields), static_cast<int>(I)), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(fields)>>());
}

// Captures the live properties of the captured fields into a record.
template <class R, class L>
void CaptureFields(R& record, const L& live) {
    ForEachField<R>([&](const auto& f, int) {
        if (f.Has(kCaptured) && f.get) record.*f.member = f.get(live);
    });
}

template <class R>
R Capture(const typename R::Live& live) {
    R record;
    CaptureFields(record, live);
    return record;
}

// Applies the applied fields of a record to a live component, the kApplyLast ones last.
template <class R, class L>
void ApplyFields(const R& record, L& live) {
    for (bool last : {false, true}) {
        ForEachField<R>([&](const auto& f, int) {
            if (f.Has(kApplied) && f.set && f.Has(kApplyLast) == last)
                f.set(live, record.*f.member);
        });
    }
}

}  // namespace sd

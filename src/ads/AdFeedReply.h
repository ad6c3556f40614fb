#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

#include "ads/AdObject.h"

namespace sd {

// How a reply is read. The limits bound what an untrusted feed can cost the frame that reads it.
struct AdFeedReadSettings {
    std::string storeWebHost = "play.google.com";  // host of the store's public app pages
    std::size_t maxAds = 100;                      // ad items read per reply; reading stops there
    // Decoded pixels per reply (128 MiB of RGBA at the default), given to the smallest images
    // first; an image left outside it is not decoded and its ad keeps the 2 x 2 texture of a
    // failed decode.
    std::uint64_t maxTotalPixels = 32ull * 1024 * 1024;
};

// What reading a reply gave: the ads in reply order, and whether every item was read.
struct AdFeedReadResult {
    std::vector<AdObjectPtr> ads;
    bool complete = false;  // false: reading stopped at a malformed item or at the item limit
    std::string error;      // why reading stopped, naming the item; empty when complete
    std::uint64_t decodedPixels = 0;
    // What the reader would have logged; left to the caller, as reading may run off the frame
    // loop where the log is not to be used.
    std::vector<std::string> warnings;
};

// Turns an item's bundle-id text into the plain id (or a failure's message text).
using BundleIdDecrypt = std::function<std::string(std::string_view)>;

// The ad feed reply: ASCII text of ad items joined by the separator word, each item holding a
// type code, the image file's bytes as decimal numbers and the encrypted bundle id between tags.
class AdFeedReply {
public:
    static constexpr std::string_view Separator = "spliting";
    static constexpr std::string_view LeadingLetters = "spltting";  // any of these start a reply
    static constexpr std::string_view HeadStart = "[{head}]", HeadEnd = "[{/head}]";
    static constexpr std::string_view BitsStart = "[{bits}]", BitsEnd = "[{/bits}]";
    static constexpr std::string_view BidStart = "[{bid}]", BidEnd = "[{/bid}]";
    static constexpr std::string_view StorePath = "/store/apps/details?id=";

    // The body as ASCII text: every byte above 127 becomes '?'. Read does this where it matters,
    // so a caller may hand it the body's bytes as they are.
    static std::string BodyToText(std::span<const std::uint8_t> body);
    // Drops every leading character that is one of LeadingLetters.
    static std::string_view TrimLeadingLetters(std::string_view text);
    // The ad items: the text cut at every separator word; empty pieces count, also a last one.
    static std::vector<std::string_view> SplitItems(std::string_view text);
    // The text after the first start tag up to the next end tag; empty when either tag is
    // missing, and also when the end tag appears only before the start tag.
    static std::string_view GetBetween(std::string_view content, std::string_view startString,
                                       std::string_view endString);
    // The image field's bytes: leading '-' dropped, the rest cut at every '-', each piece a
    // decimal byte with optional spaces, tabs or line breaks around it and an optional '+'.
    // Nothing, with *error saying why, when a piece is not a number from 0 to 255.
    static std::optional<std::vector<std::uint8_t>> ParseImageBytes(std::string_view bits,
                                                                    std::string* error = nullptr);
    // The same into a buffer the caller reuses; false (buffer emptied) when malformed.
    static bool ParseImageBytesInto(std::string_view bits, std::vector<std::uint8_t>& bytes,
                                    std::string* error = nullptr);
    // "#BN" a banner, "#FS" a full-screen ad, anything else an icon (exact, case-sensitive).
    static AdTypes LoadAdType(std::string_view adtype);
    // The store page link: https, the host, the store path and the bundle id unescaped.
    static std::string LoadUrl(std::string_view storeWebHost, std::string_view bundleid);
    // A new 2 x 2 texture loaded with the image bytes; left 2 x 2 when they do not decode.
    static std::shared_ptr<Texture> LoadPNG(std::span<const std::uint8_t> bytes);
    // A sprite over the whole texture, pivot at the centre, 100 pixels per unit.
    static std::shared_ptr<Sprite> LoadSprite(std::shared_ptr<Texture> texture2D);
    // Width times height from a PNG header, without decoding; nothing when it is not one.
    static std::optional<std::uint64_t> PngPixelCount(std::span<const std::uint8_t> bytes);

    // Reads the items of a reply whose leading letters are already trimmed, in order, decrypting
    // each bundle id with `decrypt` (NewCrypt::Decrypt when empty). Never throws for bad input.
    // The text may still hold bytes above 127: they read as '?' as BodyToText makes them,
    // without the copy of the whole body (only the bundle-id field can tell the two apart, and
    // it is converted). Safe on any thread when `decrypt` is (a NewCrypt::Snapshot's is).
    static AdFeedReadResult Read(std::string_view text, const AdFeedReadSettings& settings = {},
                                 const BundleIdDecrypt& decrypt = {});

    // ---- writing, for whoever prepares a feed (the adfeed tool, tests, benchmarks) ----
    // The type code that reads back as `type`: "#FS", "#BN", and "#IC" for an icon.
    static std::string_view HeadFor(AdTypes type);
    // The bytes as decimal numbers joined by '-'.
    static std::string ImageField(std::span<const std::uint8_t> image);
    // One item with the fields in the order head, image, bundle id (already encrypted).
    static std::string WriteItem(std::string_view head, std::span<const std::uint8_t> image,
                                 std::string_view encryptedBundleId);
    // The items joined by the separator word.
    static std::string JoinItems(std::span<const std::string> items);
};

}  // namespace sd

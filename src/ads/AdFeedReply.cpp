/*
 * Turns the text of an ad feed reply into ad objects and, in the other direction, writes such
 * text. Read cuts the reply into items, plans from the PNG headers which images fit the pixel
 * budget, then takes the items in order and builds each ad's texture, sprite, link and type. The
 * first malformed image field, or an item past the limit, ends the read with an error, while the
 * ads already built stay in the result. The pieces cut from the text are views, so the text must
 * outlive them.
 */
#include "ads/AdFeedReply.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/render/PngCodec.h"

#include "ads/NewCrypt.h"

namespace sd {
namespace {

constexpr std::uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A piece of feed text fit for a message: short, printable ASCII only.
std::string Shown(std::string_view text) {
    constexpr std::size_t kMaxShown = 16;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        const char c = text[i];
        // A byte above 127 becomes '?' whether char is signed (it is then negative) or unsigned
        // (it is then past 0x7f).
        out.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    }
    if (text.size() > kMaxShown) out += "...";
    return out;
}

// One piece of an image field as a byte; false when it is not a number from 0 to 255.
bool ParseByte(std::string_view piece, std::uint8_t& value) {
    std::size_t i = 0;
    while (i < piece.size() && IsSpace(piece[i])) ++i;
    if (i < piece.size() && piece[i] == '+') ++i;
    const std::size_t digitsStart = i;
    unsigned number = 0;
    while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') {
        number = number * 10 + static_cast<unsigned>(piece[i] - '0');
        // Checking after each digit also keeps the sum from overflowing: it is at most 2559 here,
        // however long the piece is.
        if (number > 255) return false;  // leading zeros never get here
        ++i;
    }
    // Blanks alone or a lone '+' hold no digit and are refused.
    if (i == digitsStart) return false;
    while (i < piece.size() && IsSpace(piece[i])) ++i;
    if (i != piece.size()) return false;
    value = static_cast<std::uint8_t>(number);
    return true;
}

// Little-endian words of four characters: byte `index` is the index-th character.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The low four bits of an ASCII digit are its value: '7' is 0x37 and gives 7.
unsigned DigitAt(std::uint32_t word, int index) { return (word >> (8 * index)) & 0x0F; }

// The caller must make sure that four bytes exist from `at`. Each byte is widened before its
// shift, so a top byte above 127 does not overflow an int.
std::uint32_t ReadBigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
}

}  // namespace

std::string AdFeedReply::BodyToText(std::span<const std::uint8_t> body) {
    std::string text(body.size(), '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        text[i] = static_cast<char>((body[i] & 0x80) != 0 ? '?' : body[i]);
    return text;
}

std::string_view AdFeedReply::TrimLeadingLetters(std::string_view text) {
    // The letters are searched as a set, not as a word, so their order and number do not matter.
    const std::size_t first = text.find_first_not_of(LeadingLetters);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::vector<std::string_view> AdFeedReply::SplitItems(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(Separator, start);
        if (at == std::string_view::npos) break;
        items.push_back(text.substr(start, at - start));
        // A separator at the very end leaves start equal to the text's size, which substr accepts
        // and turns into the empty last item. Empty text gives one empty item, so the list is
        // never empty.
        start = at + Separator.size();
    }
    items.push_back(text.substr(start));
    return items;
}

std::string_view AdFeedReply::GetBetween(std::string_view content, std::string_view startString,
                                         std::string_view endString) {
    const std::size_t start = content.find(startString);
    if (start == std::string_view::npos) return {};
    const std::size_t from = start + startString.size();
    // The search begins behind the start tag, so an end tag standing earlier is passed over.
    const std::size_t end = content.find(endString, from);
    if (end == std::string_view::npos) return {};
    return content.substr(from, end - from);
}

std::optional<std::vector<std::uint8_t>> AdFeedReply::ParseImageBytes(std::string_view bits,
                                                                      std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!ParseImageBytesInto(bits, bytes, error)) return std::nullopt;
    return bytes;
}

bool AdFeedReply::ParseImageBytesInto(std::string_view bits, std::vector<std::uint8_t>& bytes,
                                      std::string* error) {
    const std::size_t first = bits.find_first_not_of('-');
    bits = first == std::string_view::npos ? std::string_view() : bits.substr(first);
    // Each byte takes at least one digit and a '-', except the last. A reused buffer keeps
    // its memory, so a reply's images do not each fault in fresh pages.
    bytes.resize(bits.size() / 2 + 1);
    // The writes through out are unchecked and rely on the size set above: "1-2-3" has 5
    // characters, which gives room for 5 / 2 + 1 = 3 bytes.
    std::uint8_t* out = bytes.data();
    const char* p = bits.data();
    const char* const end = p + bits.size();
    for (;;) {
        // Four characters at a time while they hold one to three digits and a '-': nearly
        // every piece of a real image field.
        while (kLittleEndian && end - p >= 4) {
            std::uint32_t w;
            std::memcpy(&w, p, 4);
            const std::uint32_t x = w ^ 0x2D2D2D2Du;  // zero bytes where the '-' are
            const std::uint32_t dashes = (x - 0x01010101u) & ~x & 0x80808080u;
            if (dashes == 0) break;
            // The lowest flag is exact (false ones only appear above a true one): the first '-'.
            const int n = std::countr_zero(dashes) / 8;
            // A '-' in first place means an empty piece; the general path below reports it.
            if (n == 0) break;
            // High bit per byte: below '0', above '9', or not ASCII.
            const std::uint32_t notDigit =
                (~((w | 0x80808080u) - 0x30303030u) | ((w & 0x7F7F7F7Fu) + 0x46464646u) | w) &
                0x80808080u;
            // The mask keeps only the n characters before the '-', as those behind it belong to
            // the next piece. With n from 1 to 3 the shift stays below 32 bits.
            if ((notDigit & ((1u << (8 * n)) - 1)) != 0) break;
            static constexpr unsigned kWeights[4][3] = {
                {0, 0, 0}, {1, 0, 0}, {10, 1, 0}, {100, 10, 1}};
            // For "12-3", n is 2 and the sum is 1 * 10 + 2 * 1 = 12. The weight 0 cancels whatever
            // the '-' or a later character contributes.
            const unsigned value = DigitAt(w, 0) * kWeights[n][0] + DigitAt(w, 1) * kWeights[n][1] +
                                   DigitAt(w, 2) * kWeights[n][2];
            // p has not moved yet, so the general path reads the same piece again and words the
            // error.
            if (value > 255) break;
            *out++ = static_cast<std::uint8_t>(value);
            p += n + 1;
        }
        // Any other piece: bare digits near the end, blanks, a '+', or something malformed.
        const char* const pieceStart = p;
        unsigned value = 0;
        // The cast turns characters below '0' into huge numbers, so one comparison tests both ends
        // of the digit range. Stopping once value passes 255 prevents overflow on long runs of
        // digits.
        while (p != end && static_cast<unsigned>(*p - '0') < 10 && value <= 255) {
            value = value * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
        bool ok = p != pieceStart && value <= 255 && (p == end || *p == '-');
        // The quick scan stopped at something else than a '-' or the end, or found too large a
        // number. The piece is now measured up to its '-' and given to ParseByte, which allows
        // blanks and a '+'. This leaves p at the piece's end, as the quick scan does on success.
        if (!ok) {
            const void* dash =
                pieceStart == end
                    ? nullptr
                    : std::memchr(pieceStart, '-', static_cast<std::size_t>(end - pieceStart));
            p = dash ? static_cast<const char*>(dash) : end;
            std::uint8_t parsed = 0;
            ok = ParseByte(std::string_view(pieceStart, static_cast<std::size_t>(p - pieceStart)),
                           parsed);
            value = parsed;
        }
        if (!ok) {
            if (error) {
                const std::string_view piece(pieceStart, static_cast<std::size_t>(p - pieceStart));
                *error =
                    "image byte " + std::to_string(out - bytes.data() + 1) +
                    (piece.empty() ? std::string(" is empty")
                                   : " \"" + Shown(piece) + "\" is not a number from 0 to 255");
            }
            bytes.clear();
            return false;
        }
        *out++ = static_cast<std::uint8_t>(value);
        // Success is possible only after a piece with no '-' behind it. After a trailing '-' the
        // loop runs once more, finds an empty piece and fails; an empty field fails the same way.
        if (p == end) break;
        ++p;  // the '-'
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return true;
}

AdTypes AdFeedReply::LoadAdType(std::string_view adtype) {
    if (adtype == "#BN") return AdTypes::Banner250x350;
    if (adtype == "#FS") return AdTypes::FullScreen;
    // "#IC" gets here like any unknown code, and so does the empty text of a missing head field.
    return AdTypes::Icon200x200;
}

std::string AdFeedReply::LoadUrl(std::string_view storeWebHost, std::string_view bundleid) {
    std::string url = "https://";
    // The host must come without scheme or trailing slash, since StorePath begins with its own.
    url += storeWebHost;
    url += StorePath;
    url += bundleid;
    return url;
}

std::shared_ptr<Texture> AdFeedReply::LoadPNG(std::span<const std::uint8_t> bytes) {
    auto texture = std::make_shared<Texture>();
    LoadImage(*texture, bytes);
    return texture;
}

std::shared_ptr<Sprite> AdFeedReply::LoadSprite(std::shared_ptr<Texture> texture2D) {
    // The size is read before the pointer is moved into the sprite; texture2D must not be null.
    const TextureRect whole{0, 0, static_cast<float>(texture2D->Width()),
                            static_cast<float>(texture2D->Height())};
    return std::make_shared<Sprite>(Sprite::Create(std::move(texture2D), whole, {0.5f, 0.5f}, 100));
}

std::optional<std::uint64_t> AdFeedReply::PngPixelCount(std::span<const std::uint8_t> bytes) {
    // Signature, then the IHDR chunk: length, type, width, height (big-endian).
    if (bytes.size() < 24) return std::nullopt;
    for (std::size_t i = 0; i < 8; ++i)
        if (bytes[i] != kPngSignature[i]) return std::nullopt;
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return std::nullopt;
    // Widening to 64 bits first lets the product of two 32-bit sizes fit.
    return std::uint64_t(ReadBigEndian32(bytes, 16)) * ReadBigEndian32(bytes, 20);
}

namespace {

// Which items' images the pixel budget decodes: the smallest first, so that two huge images
// cannot leave every small ad blank. Only the PNG header of each is read for it.
std::vector<bool> ImagesWithinBudget(const std::vector<std::string_view>& items,
                                     const AdFeedReadSettings& settings) {
    // Read stops at maxAds, so later items get no entry here and must not use up budget.
    const std::size_t count = std::min(items.size(), settings.maxAds);
    std::vector<std::uint64_t> pixels(count, 0);
    std::vector<std::uint8_t> head;
    for (std::size_t n = 0; n < count; ++n) {
        std::string_view bits =
            AdFeedReply::GetBetween(items[n], AdFeedReply::BitsStart, AdFeedReply::BitsEnd);
        // The 24 numbers of the signature and the header's size fields are enough.
        std::size_t cut = 0;
        // The cut leaves out the 24th '-' itself, because a trailing one would make the parser
        // refuse the header.
        for (int dashes = 0; cut < bits.size(); ++cut)
            if (bits[cut] == '-' && ++dashes == 24) break;
        bits = bits.substr(0, cut);
        // A malformed field or one without a PNG header keeps its 0 pixels and so counts as within
        // budget; Read judges the whole field itself.
        if (AdFeedReply::ParseImageBytesInto(bits, head, nullptr))
            pixels[n] = AdFeedReply::PngPixelCount(head).value_or(0);
    }
    std::vector<std::size_t> order(count);
    for (std::size_t n = 0; n < count; ++n) order[n] = n;
    // A stable sort lets the earlier item win among images of equal size.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pixels[a] < pixels[b]; });
    std::vector<bool> within(count, false);
    std::uint64_t used = 0;
    for (std::size_t n : order) {
        // used never passes the limit, so the subtraction cannot wrap, while adding a huge pixel
        // count to used could. With a limit of 100 and images of 60, 10 and 50 pixels, 10 and 50
        // are taken and 60 is left out, as only 40 remain.
        if (pixels[n] > settings.maxTotalPixels - used) continue;
        used += pixels[n];
        within[n] = true;
    }
    return within;
}

}  // namespace

AdFeedReadResult AdFeedReply::Read(std::string_view text, const AdFeedReadSettings& settings,
                                   const BundleIdDecrypt& decrypt) {
    AdFeedReadResult result;
    const std::vector<std::string_view> items = SplitItems(text);
    const std::vector<bool> withinBudget = ImagesWithinBudget(items, settings);
    std::vector<std::uint8_t> bytes;  // one image at a time, reused
    for (std::size_t n = 0; n < items.size(); ++n) {
        const std::string itemName = "ad item " + std::to_string(n + 1);
        // This test must come before withinBudget[n] is read, as that list ends at maxAds.
        if (n >= settings.maxAds) {
            result.error = "the reply holds more than " + std::to_string(settings.maxAds) +
                           " ad items; " + itemName + " and later are dropped";
            return result;
        }
        const std::string_view item = items[n];
        const std::string_view head = GetBetween(item, HeadStart, HeadEnd);
        const std::string_view bits = GetBetween(item, BitsStart, BitsEnd);
        std::string why;
        if (!ParseImageBytesInto(bits, bytes, &why)) {
            // Empty bits can mean a missing tag or an empty field. Only the first is reported as
            // no image field; the second keeps the parser's message.
            const bool noField = bits.empty() && (item.find(BitsStart) == std::string_view::npos ||
                                                  item.find(BitsEnd) == std::string_view::npos);
            result.error = itemName + ": " + (noField ? std::string("no image field") : why);
            return result;
        }

        auto ad = std::make_shared<AdObject>();
        // Only this field can tell a byte above 127 from '?' (the marker "?-#-?"), so the
        // conversion to ASCII is made here rather than over the whole body.
        const std::string_view bid = GetBetween(item, BidStart, BidEnd);
        const std::string bidText =
            BodyToText({reinterpret_cast<const std::uint8_t*>(bid.data()), bid.size()});
        ad->bundleId = decrypt ? decrypt(bidText) : NewCrypt::Decrypt(bidText);
        const std::optional<std::uint64_t> pixels = PngPixelCount(bytes);
        // The plan counted images without a PNG header as 0, but decodedPixels grows by real
        // texture sizes, so the room left is tested again. The total can therefore pass the limit,
        // and std::min keeps the subtraction from wrapping.
        if (pixels && (!withinBudget[n] ||
                       *pixels > settings.maxTotalPixels -
                                     std::min(result.decodedPixels, settings.maxTotalPixels))) {
            result.warnings.push_back(itemName + ": its image of " + std::to_string(*pixels) +
                                      " pixels would pass the feed's budget of " +
                                      std::to_string(settings.maxTotalPixels) +
                                      " decoded pixels; not decoded");
            // The ad still needs a texture, since LoadSprite reads its size.
            ad->texture2d = std::make_shared<Texture>();
        } else {
            ad->texture2d = LoadPNG(bytes);
            result.decodedPixels +=
                std::uint64_t(ad->texture2d->Width()) * std::uint64_t(ad->texture2d->Height());
        }
        ad->adImage = LoadSprite(ad->texture2d);
        ad->appUrl = LoadUrl(settings.storeWebHost, ad->bundleId);
        ad->AdType = LoadAdType(head);
        result.ads.push_back(std::move(ad));
    }
    result.complete = true;
    return result;
}

std::string_view AdFeedReply::HeadFor(AdTypes type) {
    switch (type) {
        case AdTypes::FullScreen:
            return "#FS";
        case AdTypes::Banner250x350:
            return "#BN";
        default:
            return "#IC";
    }
}

std::string AdFeedReply::ImageField(std::span<const std::uint8_t> image) {
    std::string field;
    // Three digits and a '-' are the most a byte can take.
    field.reserve(image.size() * 4);
    char digits[4];
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (i > 0) field.push_back('-');
        unsigned v = image[i];
        int n = 0;
        // The digits come out lowest first and are then copied backwards: 205 is stored as 5, 0,
        // 2. A do loop is needed so that 0 still writes one digit.
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (n > 0) field.push_back(digits[--n]);
    }
    return field;
}

std::string AdFeedReply::WriteItem(std::string_view head, std::span<const std::uint8_t> image,
                                   std::string_view encryptedBundleId) {
    std::string item;
    // The 64 covers the six tags, 49 characters together, and a three-character head.
    item.reserve(image.size() * 4 + encryptedBundleId.size() + 64);
    // Nothing is escaped, so neither the head nor the bundle id may contain a tag or the separator
    // word.
    item.append(HeadStart).append(head).append(HeadEnd);
    item.append(BitsStart).append(ImageField(image)).append(BitsEnd);
    item.append(BidStart).append(encryptedBundleId).append(BidEnd);
    return item;
}

std::string AdFeedReply::JoinItems(std::span<const std::string> items) {
    std::string reply;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // No separator follows the last item, as SplitItems would read an empty item behind it and
        // Read would stop there with an error.
        if (i > 0) reply.append(Separator);
        reply.append(items[i]);
    }
    return reply;
}

}  // namespace sd

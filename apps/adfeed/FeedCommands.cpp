// adfeed make and adfeed read: write a feed reply the game reads, and read one as the game does.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/AppServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/net/HttpClient.h"
#include "platform/render/PngCodec.h"

#include "adfeed/PassPhraseOption.h"
#include "adfeed/Subcommand.h"
#include "ads/AdFeedReply.h"
#include "ads/NewAd.h"
#include "ads/NewCrypt.h"
#include "ads/Secure.h"

namespace sd::adfeed {
namespace {

// The most a file may hold: what the client accepts over HTTP.
std::size_t MaxReplyBytes() { return HttpSettings{}.maxBodyBytes; }

// The whole file, or nothing (after saying why) when it is missing, unreadable or too large.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path,
                                                  std::string_view subcommand,
                                                  std::string_view what) {
    // Binary mode keeps the bytes as stored; PNG data must not go through newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "adfeed " << subcommand << ": cannot open " << what << " " << path << "\n";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    char buffer[64 * 1024];
    // The last read is usually short and sets the fail state, so gcount() decides whether it still
    // brought bytes. A file of 100000 bytes arrives as 65536 and then 34464; the next read brings
    // 0 and ends the loop. An empty file gives an empty vector, not nullopt.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Checked after each chunk, so an oversized file is given up at most 64 KiB past the limit
        // instead of being read whole.
        if (bytes.size() > MaxReplyBytes()) {
            std::cerr << "adfeed " << subcommand << ": " << what << " " << path
                      << " is larger than " << MaxReplyBytes() << " bytes\n";
            return std::nullopt;
        }
    }
    // Reaching the end sets only eof and fail; bad() means the read itself broke, and the bytes so
    // far must not pass for the whole file.
    if (in.bad()) {
        std::cerr << "adfeed " << subcommand << ": cannot read " << what << " " << path << "\n";
        return std::nullopt;
    }
    return bytes;
}

// The match is exact and case-sensitive: "icon" is known, "Icon" gives nullopt, which RunMake
// turns into bad usage.
std::optional<AdTypes> TypeOf(std::string_view name) {
    if (name == "FS") return AdTypes::FullScreen;
    if (name == "BN") return AdTypes::Banner250x350;
    if (name == "icon") return AdTypes::Icon200x200;
    return std::nullopt;
}

// One --ad as given: the type is already checked, but the PNG path and bundle id are not looked at
// until the pass phrase is in place.
struct MakeAd {
    AdTypes type;
    std::string png;
    std::string bundleId;
};

// Usage faults are thrown before any file is touched. After that each check against the game's
// reading limits returns ExitError, and the output file is opened only once the whole reply is
// known to fit.
int RunMake(std::span<const std::string> args) {
    const cli::Arguments arguments = cli::Parse(
        args, {{PassPhraseFileOption, 1}, {"--out", 1}, {"--ad", 3, "TYPE PNG BUNDLE_ID"}});
    const std::optional<std::string> out = arguments.Value("--out");
    std::vector<MakeAd> ads;
    // Parse stores a use of --ad only with its three values, so ad[0] to ad[2] exist here. Each()
    // keeps command-line order, which becomes the order of the items in the reply.
    for (const std::vector<std::string>& ad : arguments.Each("--ad")) {
        const std::optional<AdTypes> type = TypeOf(ad[0]);
        if (!type) throw UsageError("ad TYPE \"" + ad[0] + "\" is not FS, BN or icon");
        ads.push_back({*type, ad[1], ad[2]});
    }
    if (!out) throw UsageError("give --out FILE");
    if (ads.empty()) throw UsageError("give at least one --ad TYPE PNG BUNDLE_ID");
    if (!ApplyPassPhraseFile(arguments, "make")) return ExitError;

    const AdFeedReadSettings limits;
    if (ads.size() > limits.maxAds) {
        std::cerr << "adfeed make: " << ads.size() << " ads; the game reads at most "
                  << limits.maxAds << "\n";
        return ExitError;
    }
    std::vector<std::string> items;
    std::uint64_t pixels = 0;
    for (const MakeAd& ad : ads) {
        const std::optional<std::vector<std::uint8_t>> png = ReadFile(ad.png, "make", "PNG file");
        if (!png) return ExitError;
        Texture texture;
        std::string why;
        // The decoded texture serves only to prove that the PNG loads and to give its size; the
        // item below gets the original file bytes.
        if (!LoadImage(texture, *png, &why)) {
            std::cerr << "adfeed make: PNG file " << ad.png << " does not decode: " << why << "\n";
            return ExitError;
        }
        // Widened before multiplying, so the product is formed in 64 bits. The sum runs over the
        // whole feed: two images of 1000x1000 count as 2000000 pixels against maxTotalPixels.
        pixels += std::uint64_t(texture.Width()) * std::uint64_t(texture.Height());
        // The link is built with the same LoadUrl and checked with IsOpenableUrl before the id is
        // encrypted, since a bad id could not be seen in the finished reply.
        if (ad.bundleId.empty() ||
            !AppServices::IsOpenableUrl(AdFeedReply::LoadUrl(limits.storeWebHost, ad.bundleId))) {
            std::cerr << "adfeed make: bundle id \"" << ad.bundleId
                      << "\" makes a store link the game refuses to open\n";
            return ExitError;
        }
        try {
            items.push_back(AdFeedReply::WriteItem(AdFeedReply::HeadFor(ad.type), *png,
                                                   NewCrypt::Encrypt(ad.bundleId)));
        } catch (const CryptError& error) {
            std::cerr << "adfeed make: " << error.what() << "\n";
            return ExitError;
        }
    }
    if (pixels > limits.maxTotalPixels) {
        std::cerr << "adfeed make: the images hold " << pixels
                  << " pixels; the game decodes at most " << limits.maxTotalPixels << " per feed\n";
        return ExitError;
    }
    const std::string reply = AdFeedReply::JoinItems(items);
    // Measured on the joined reply, because images that each pass ReadFile's limit can exceed it
    // together.
    if (reply.size() > MaxReplyBytes()) {
        std::cerr << "adfeed make: the reply would be " << reply.size()
                  << " bytes; the game accepts at most " << MaxReplyBytes() << "\n";
        return ExitError;
    }
    // trunc discards an existing file, so this comes after the last check: a refused feed leaves
    // the old output as it was.
    std::ofstream file(*out, std::ios::binary | std::ios::trunc);
    file.write(reply.data(), static_cast<std::streamsize>(reply.size()));
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only then, as on a full disk.
    file.close();
    if (!file) {
        std::cerr << "adfeed make: cannot write " << *out << "\n";
        return ExitError;
    }
    std::cout << "wrote " << ads.size() << " ads (" << reply.size() << " bytes) to " << *out
              << "\n";
    return ExitOk;
}

bool IsUrl(std::string_view text) {
    return text.starts_with("http://") || text.starts_with("https://");
}

// Sets up a NewAd client in one of two ways, then prints what it holds. A URL goes through a live
// scene and a real request; a file is fed straight to the client's decoder.
int RunRead(std::span<const std::string> args) {
    const cli::Arguments arguments = cli::Parse(args, {{PassPhraseFileOption, 1}}, true);
    if (arguments.Positional().size() != 1) throw UsageError("give one FILE_OR_URL");
    if (!ApplyPassPhraseFile(arguments, "read")) return ExitError;
    const std::string& source = arguments.Positional()[0];

    Engine engine;
    NewAd* client = nullptr;
    if (IsUrl(source)) {
        // The real client, which takes the feed address encrypted as the game's setting holds it.
        if (!NewCrypt::ConfigurePassPhrase()) {
            std::cerr
                << "adfeed read: fetching needs the pass phrase (the client decrypts the feed "
                   "address); give --pass-phrase-file F\n";
            return ExitError;
        }
        Entity& entity = engine.CreateScene("adfeed").CreateEntity("AdClient");
        // The entity stays inactive while the component is added and fileUrl is set. If it were
        // active, the client would be created, and ask for its feed, before it had an address.
        entity.SetActive(false);
        client = &entity.AddComponent<NewAd>();
        client->fileUrl = NewCrypt::Encrypt(source);
        entity.SetActive(true);  // created now: it requests the feed
        // The request moves only while this loop runs: each turn steps one engine frame and then
        // gives the HTTP client up to 10 ms. The loop has no time limit of its own and relies on
        // requestDone being set.
        while (!client->requestDone) {
            engine.StepFrame();
            HttpClient::Shared().WaitAndPoll(std::chrono::milliseconds(10));
        }
    } else {
        const std::optional<std::vector<std::uint8_t>> body = ReadFile(source, "read", "file");
        if (!body) return ExitError;
        // A client outside any live scene: it is not created, so it does not request.
        client = &engine.TemplateScene().CreateEntity("AdClient").AddComponent<NewAd>();
        // Read as the client reads a body: in place, bytes above 127 reading as '?'.
        const std::string_view text(reinterpret_cast<const char*>(body->data()), body->size());
        // text only points into body, so body has to outlive this call.
        client->DecryptAndProceed(AdFeedReply::TrimLeadingLetters(text));
    }

    // The engine owns the scenes and with them the client, so client stays valid while engine is
    // in scope.
    for (const AdObjectPtr& ad : client->AdObjects) {
        std::cout << ToString(ad->AdType) << " " << ad->bundleId << " " << ad->appUrl << " "
                  << ad->texture2d->Width() << "x" << ad->texture2d->Height() << "\n";
    }
    // isError is tested first, so a client that got some ads and then failed prints "failed". The
    // exit code below looks at adFetched alone.
    const char* state = client->isError ? "failed" : client->adFetched ? "fetched" : "waiting";
    std::cout << state << "\n";
    if (!client->failureText.empty()) std::cerr << "adfeed read: " << client->failureText << "\n";
    return client->adFetched ? ExitOk : ExitError;
}

}  // namespace

// The text fields are views of string literals, so the returned copy stays valid for the whole
// run. The fields are filled by position, in the order Subcommand declares them.
Subcommand MakeSubcommand() {
    return {"make", "--pass-phrase-file F --out FILE (--ad TYPE PNG BUNDLE_ID)...",
            "write a feed reply with one ad per --ad, in order, that the game reads back",
            "  TYPE is FS (full screen), BN (banner) or icon. Each bundle id is encrypted with a\n"
            "  fresh salt and IV. Without --pass-phrase-file the configured pass phrase is used.\n"
            "  The PNG files must decode, and the feed must stay within what the game reads.\n",
            RunMake};
}

Subcommand ReadSubcommand() {
    return {
        "read", "[--pass-phrase-file F] FILE_OR_URL",
        "read a feed reply from a file, or fetch it over HTTP with the game's client",
        "  Prints one line per ad read, TYPE BUNDLE_ID APP_URL WIDTHxHEIGHT, then the client's\n"
        "  state alone: fetched, waiting or failed. Why reading stopped early or the request\n"
        "  failed goes to stderr. Exit code 0 when at least one ad was read, else 1.\n",
        RunRead};
}

}  // namespace sd::adfeed

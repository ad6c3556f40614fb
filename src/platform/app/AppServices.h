#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sd {

// Where the game runs; several components behave differently on the phone.
enum class RunningPlatform { Android, Desktop, Editor };

// How the device reaches a network, as the platform reports it.
enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };

// How external links are opened: recorded only (headless runs and tests), or handed to the
// desktop's link opener (the windowed game).
enum class LinkOpener { Record, System };

// Services of the app around the game: external links, quitting, the app's identity and
// the network reachability flag. State is per engine, so each test starts from defaults.
class AppServices {
public:
    // ---- settings ----
    static const std::string& AppIdentifier();  // default "com.steadydrive.game"
    static void SetAppIdentifier(std::string identifier);
    static RunningPlatform Platform();  // default Desktop
    static void SetPlatform(RunningPlatform platform);
    static LinkOpener Opener();  // default Record
    static void SetOpener(LinkOpener opener);

    // ---- external links ----
    // Opens an https or market link; anything else (other schemes, whitespace, control or
    // shell characters, over-long links) is refused with a warning and nothing is run.
    // Returns whether the link was accepted.
    static bool OpenUrl(std::string_view url);
    // Whether a link would be accepted by OpenUrl.
    static bool IsOpenableUrl(std::string_view url);
    // Whether an accepted link reaches the player: the recording opener stands in for one
    // (headless runs, tests) and a phone has its store; the desktop needs its opener program
    // (xdg-open) on PATH. Buttons that only open a link are not shown without one.
    static bool CanOpenLinks();
    // Whether the opener program is on this PATH (a list of folders split by ':').
    static bool HasDesktopOpener(std::string_view path);
    // Accepted links, in order (recorded with either opener).
    static const std::vector<std::string>& OpenedUrls();

    // ---- quitting ----
    // Asks the app to quit; the game executable ends its frame loop when it sees this.
    static void Quit();
    static bool QuitRequested();

    // ---- network ----
    // The injected value if one is set, else what the desktop reports: reachable by local
    // area when an interface other than loopback is up and has an address.
    static NetworkReachability Reachability();
    static void SetReachabilityOverride(std::optional<NetworkReachability> value);
    static NetworkReachability ProbeDesktopReachability();
};

const char* ToString(RunningPlatform platform);
const char* ToString(NetworkReachability reachability);

}  // namespace sd

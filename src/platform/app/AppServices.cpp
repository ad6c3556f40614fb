/*
 * Connects the game with the system it runs on: its identity and platform, opening links, quitting
 * and the network state. The settings live in one AppState per engine, which the getters and
 * setters share. A link must pass IsOpenableUrl, is then noted and logged, and is handed to the
 * desktop only when the opener is System. Quit just raises a flag, so whoever runs the program has
 * to ask QuitRequested and act on it.
 */
#include "platform/app/AppServices.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/EngineLocal.h"
#include "platform/core/Log.h"

// POSIX leaves this declaration to the program. The opener is started with it and so inherits the
// game's environment, which xdg-open needs to find the desktop session.
extern char** environ;

namespace sd {
namespace {

constexpr size_t kMaxUrlLength = 2048;  // characters; longer links are refused

struct AppState {
    std::string appIdentifier = "com.steadydrive.game";
    RunningPlatform platform = RunningPlatform::Desktop;
    // Until SetOpener chooses System, links are noted in openedUrls and nothing is started.
    LinkOpener opener = LinkOpener::Record;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    // Empty means the network interfaces are asked; a set value, even NotReachable, replaces the
    // probe.
    std::optional<NetworkReachability> reachabilityOverride;
};

AppState& State() { return EngineLocal<AppState>(); }

// Characters a link of the game may hold. Everything else is refused, the characters a shell
// or the desktop opener script could read as syntax among them (; | & $ ` ' " \ < > ( ) { }
// * ! ^ [ ] and whitespace): the store links need none of them.
bool IsAllowedUrlChar(unsigned char c) {
    // ASCII only, whatever the process's locale says of other bytes.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '-':
        case '.':
        case '_':
        case '~':
        case ':':
        case '/':
        case '?':
        case '#':
        case '@':
        case '%':
        case '+':
        case ',':
        case '=':
            return true;
        default:
            return false;
    }
}

std::string LowerScheme(std::string_view url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') return scheme;
        scheme.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return {};
}

// A printable form of a refused link for the log: control and non-ASCII bytes as \xNN,
// cut to a readable length.
std::string Printable(std::string_view text) {
    constexpr size_t kMaxShown = 200;
    std::string out;
    // The limit counts bytes read, not characters written: an escaped byte takes four characters,
    // so 200 bytes can fill 800.
    for (size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            // High four bits first, then the low four: a newline, 0x0a, is written as \x0a and the
            // log entry stays on one line.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    if (text.size() > kMaxShown) out += "...";
    return out;
}

// Hands the link to the desktop's opener as one argument, without a shell; the child is
// reaped on a detached thread so that it leaves no zombie.
void SpawnSystemOpener(const std::string& url) {
    // A local string gives argv the writable char pointer it asks for.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH for the program and returns the error number itself, so rc and
    // not errno goes to strerror.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning(std::string("could not start xdg-open to open a link: ") + std::strerror(rc));
        return;
    }
    // The thread outlives this call, so it captures the pid by value and nothing else.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid with EINTR before the child has ended, so the wait is
        // repeated in that case.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

const std::string& AppServices::AppIdentifier() { return State().appIdentifier; }
void AppServices::SetAppIdentifier(std::string identifier) {
    State().appIdentifier = std::move(identifier);
}
RunningPlatform AppServices::Platform() { return State().platform; }
void AppServices::SetPlatform(RunningPlatform platform) { State().platform = platform; }
LinkOpener AppServices::Opener() { return State().opener; }
void AppServices::SetOpener(LinkOpener opener) { State().opener = opener; }

bool AppServices::IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    for (char c : url)
        if (!IsAllowedUrlChar(static_cast<unsigned char>(c))) return false;
    const std::string scheme = LowerScheme(url);
    // Plain http is refused too. The scheme was lowered first, so "HTTPS:" passes.
    if (scheme != "https" && scheme != "market") return false;
    // Something must follow the scheme; "https:" alone names nothing.
    std::string_view rest = url.substr(scheme.size() + 1);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return !rest.empty();
}

bool AppServices::HasDesktopOpener(std::string_view path) {
    while (true) {
        const size_t colon = path.find(':');
        // Without a further colon the length is npos, which takes all that is left, so the last
        // entry is still tried before the loop ends.
        const std::string_view dir = path.substr(0, colon);
        // An empty entry is the working folder, which no opener is looked for in.
        if (!dir.empty()) {
            const std::string program = std::string(dir) + "/xdg-open";
            if (access(program.c_str(), X_OK) == 0) return true;
        }
        if (colon == std::string_view::npos) return false;
        path.remove_prefix(colon + 1);
    }
}

// Recording a link needs no opener and Android is not asked for xdg-open, so the PATH search is
// left to the other platforms with the System opener. An unset PATH counts as no opener.
bool AppServices::CanOpenLinks() {
    const AppState& state = State();
    if (state.opener == LinkOpener::Record || state.platform == RunningPlatform::Android)
        return true;
    const char* path = std::getenv("PATH");
    return path && HasDesktopOpener(path);
}

// True means the link was accepted and noted. It does not tell whether a browser came up: a failed
// start of xdg-open is logged as a warning and the result stays true.
bool AppServices::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("refused to open link '" + Printable(url) +
                     "': only https and market links without spaces or special characters open");
        return false;
    }
    AppState& state = State();
    std::string link(url);
    state.openedUrls.push_back(link);
    Log::Info("open link: " + link);
    if (state.opener == LinkOpener::System) SpawnSystemOpener(link);
    return true;
}

const std::vector<std::string>& AppServices::OpenedUrls() { return State().openedUrls; }

void AppServices::Quit() {
    State().quitRequested = true;
    Log::Info("quit requested");
}

bool AppServices::QuitRequested() { return State().quitRequested; }

NetworkReachability AppServices::Reachability() {
    AppState& state = State();
    if (state.reachabilityOverride) return *state.reachabilityOverride;
    return ProbeDesktopReachability();
}

void AppServices::SetReachabilityOverride(std::optional<NetworkReachability> value) {
    State().reachabilityOverride = value;
}

// Looks for one interface that is up, running, not loopback and has an IPv4 or IPv6 address. That
// shows a network connection, not that the internet answers, and the kind of link is not examined:
// a match is reported as ViaLocalArea.
NetworkReachability AppServices::ProbeDesktopReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool reachable = false;
    for (ifaddrs* it = list; it && !reachable; it = it->ifa_next) {
        // getifaddrs also lists interfaces without an address, whose pointer is null.
        if (!it->ifa_addr) continue;
        const int family = it->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = it->ifa_flags;
        // Loopback is normally up even on a machine with no network, so it must not count.
        reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    // getifaddrs allocated the list; the loop leaves through its condition and not by a return, so
    // this call is always reached.
    freeifaddrs(list);
    return reachable ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
}

const char* ToString(RunningPlatform platform) {
    switch (platform) {
        case RunningPlatform::Android:
            return "Android";
        case RunningPlatform::Desktop:
            return "Desktop";
        case RunningPlatform::Editor:
            return "Editor";
    }
    // Reached only by a value outside the enumerators, such as a cast number. With no default
    // case, compilers can warn when a new enumerator is not handled.
    return "?";
}

const char* ToString(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ViaCarrierData:
            return "ViaCarrierData";
        case NetworkReachability::ViaLocalArea:
            return "ViaLocalArea";
    }
    return "?";
}

}  // namespace sd

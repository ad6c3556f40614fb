// mediagen: makes the game's textures, sounds, music and interface art from code, so that
// every shipped picture and clip can be rebuilt from the repository (`make content`).
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "common/Cli.h"
#include "mediagen/Sink.h"

namespace {

// One thing that can be asked for on the command line: the name to type, the help text and the
// function that writes its files through the sink.
struct Kind {
    const char* name;
    const char* what;
    void (*make)(mediagen::Sink&);
};

// The order here is the order of the help text and of a run that names no kind.
const Kind kKinds[] = {
    {"ui", "buttons, panels, bars, toggles, touch pads (ui/)", &mediagen::MakeInterfaceArt},
    {"icons", "interface icons, reward icons and the game icon (icons/)", &mediagen::MakeIcons},
    {"avatars", "the six registration avatars (ui/avatars/)", &mediagen::MakeAvatars},
    {"modes", "the pictures of the three modes (ui/modes/)", &mediagen::MakeModePictures},
    {"textures", "tileable surface textures and the sky (textures/)", &mediagen::MakeTextures},
    {"sounds", "sound effects (Audio/)", &mediagen::MakeSounds},
    {"music", "the menu and driving music loops (Audio/)", &mediagen::MakeMusic},
};

void Usage(std::ostream& out) {
    out << "usage: mediagen [--out DIR] [KIND...]\n"
           "Writes the generated content below DIR (default: assets). With no KIND, all of:\n";
    // Names are padded to a column of 10, so "icons" gets 5 spaces. A name may have at most 10
    // characters, since the unsigned subtraction would wrap.
    for (const Kind& k : kKinds)
        out << "  " << k.name << std::string(10 - std::string(k.name).size(), ' ') << k.what
            << "\n";
    out << "The same build writes the same bytes on every run.\n";
}

}  // namespace

// Arguments are read in full before a sink exists, so a mistyped kind ends the run with nothing
// made. They are taken from left to right, and the first --help or error decides the exit code.
int main(int argc, char** argv) {
    std::string out = "assets";
    std::vector<const Kind*> chosen;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return sd::cli::ExitOk;
        }
        if (a == "--out") {
            if (i + 1 >= argc) {
                std::cerr << "mediagen: --out needs a folder\n";
                return sd::cli::ExitUsage;
            }
            // The increment consumes the folder name, so it is not then looked up as a kind.
            out = argv[++i];
            continue;
        }
        const Kind* found = nullptr;
        // Keeps the match once found, as later entries that differ hand back the old value of
        // found.
        for (const Kind& k : kKinds) found = a == k.name ? &k : found;
        if (!found) {
            std::cerr << "mediagen: unknown kind \"" << a << "\"\n";
            Usage(std::cerr);
            return sd::cli::ExitUsage;
        }
        // Kinds run in the order typed, and one named twice is made twice.
        chosen.push_back(found);
    }
    // Reached with --out alone as well, so "mediagen --out build" makes the full set in build.
    if (chosen.empty()) {
        for (const Kind& k : kKinds) chosen.push_back(&k);
    }
    // The sink is created inside the try, so a failure to set it up is reported like a failure
    // while making a kind. Files finished before an error are not removed here.
    try {
        mediagen::Sink sink(out, std::cout);
        for (const Kind* k : chosen) {
            std::cout << "mediagen: " << k->name << "\n";
            k->make(sink);
        }
        std::cout << "mediagen: " << sink.Written().size() << " files in " << out << "\n";
    } catch (const std::exception& e) {
        std::cerr << "mediagen: " << e.what() << "\n";
        return sd::cli::ExitError;
    }
    return sd::cli::ExitOk;
}

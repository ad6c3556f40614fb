// mediagen: makes the game's textures, sounds, music and interface art from code, so that
// every shipped picture and clip can be rebuilt from the repository (`make content`).
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/Cli.h"
#include "mediagen/Sink.h"

namespace {

// One row of the command line: name is matched against the KIND words, what is the help text
// beside it, and make fills the sink it is handed.
struct Kind {
    const char* name;
    const char* what;
    void (*make)(mediagen::Sink&);
};

// The order here is the order of the help text and of the work when no KIND is given. Usage pads
// with ten minus the name's length, an unsigned subtraction, so a name may have at most ten
// characters; "textures" has eight and gets two spaces.
const Kind kKinds[] = {
    {"ui", "buttons, panels, bars, toggles, touch pads (ui/)", &mediagen::MakeInterfaceArt},
    {"icons", "interface icons, reward icons and the game icon (icons/)", &mediagen::MakeIcons},
    {"avatars", "the six registration avatars (ui/avatars/)", &mediagen::MakeAvatars},
    {"modes", "the pictures of the three modes (ui/modes/)", &mediagen::MakeModePictures},
    {"textures", "tileable surface textures and the sky (textures/)", &mediagen::MakeTextures},
    {"sounds", "sound effects (Audio/)", &mediagen::MakeSounds},
    {"music", "the menu and driving music loops (Audio/)", &mediagen::MakeMusic},
};

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so in a check a file missing from the
// output folder counts as stale unless its generated twin is empty too.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Usage(const std::string& program) {
    std::string text = sd::cli::WithProgram(
        "usage: {prog} [--out DIR] [--check] [KIND...]\n"
        "Writes the generated content below DIR (default: assets). --check writes nothing\n"
        "there: it lists the files that differ from what would be written and fails if any\n"
        "does. With no KIND, all of:\n",
        program);
    for (const Kind& k : kKinds)
        text += "  " + std::string(k.name) + std::string(10 - std::string(k.name).size(), ' ') +
                k.what + "\n";
    return text + "The same build writes the same bytes on every run.\n";
}

int Run(const std::string& program, const std::vector<std::string>& words) {
    const sd::cli::Arguments a =
        sd::cli::Parse(words, {{"--out", 1, "a folder"}, {"--check"}}, true);
    if (a.Help()) {
        std::cout << Usage(program);
        return sd::cli::ExitOk;
    }
    const std::string out = a.Value("--out").value_or("assets");
    const bool check = a.Has("--check");
    // Every word is resolved before the sink is made, so one misspelt kind stops the run before
    // any maker has started. Kinds run in the order typed, and one typed twice runs twice.
    std::vector<const Kind*> chosen;
    for (const std::string& word : a.Positional()) {
        const Kind* found = nullptr;
        for (const Kind& k : kKinds) found = word == k.name ? &k : found;
        if (!found) throw sd::cli::UsageError("unknown kind '" + word + "'");
        chosen.push_back(found);
    }
    if (chosen.empty()) {
        for (const Kind& k : kKinds) chosen.push_back(&k);
    }
    // A check writes into a folder of its own, then compares.
    const fs::path target =
        check ? fs::temp_directory_path() / ("mediagen-check-" + std::to_string(::getpid()))
              : fs::path(out);
    // In a check the sink reports into this buffer, which is not printed, so only the stale lines
    // and the final count reach the output.
    std::ostringstream quiet;
    mediagen::Sink sink(target, check ? static_cast<std::ostream&>(quiet) : std::cout);
    for (const Kind* k : chosen) {
        if (!check) std::cout << program << ": " << k->name << "\n";
        k->make(sink);
    }
    if (!check) {
        std::cout << program << ": " << sink.Written().size() << " files in " << out << "\n";
        return sd::cli::ExitOk;
    }
    // The list comes from the sink, so only files of the chosen kinds are compared; other files in
    // the output folder are not looked at.
    int stale = 0;
    for (const std::string& file : sink.Written()) {
        if (ReadAll(target / file) != ReadAll(fs::path(out) / file)) {
            std::cout << "stale: " << (fs::path(out) / file).string() << "\n";
            ++stale;
        }
    }
    // The loop above reads the fresh copies from this folder, so it can go only after the
    // comparison.
    fs::remove_all(target);
    std::cout << sink.Written().size() << " generated files, " << stale << " stale"
              << (stale ? " (run make content)" : "") << "\n";
    // A single stale file gives the error code, which lets a script use the check as a pass or
    // fail test.
    return stale ? sd::cli::ExitError : sd::cli::ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = sd::cli::ProgramName(argv[0], "mediagen");
    // Words is called inside the lambda, so reading the arguments happens under Guard just as Run
    // does.
    return sd::cli::Guard(program, std::cerr,
                          [&] { return Run(program, sd::cli::Words(argc, argv)); });
}

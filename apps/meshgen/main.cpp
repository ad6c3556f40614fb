// meshgen: makes the low-poly car and traffic meshes from their designs and writes them as the
// asset database reads them; --check only compares, so a stale file is caught.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Cli.h"
#include "content/CarDesign.h"
#include "content/CarMeshes.h"
#include "meshgen/CarMeshBuilders.h"

namespace {

namespace fs = std::filesystem;
using sd::cli::ExitCode;

// WithProgram fills in {prog} when Run prints this for --help.
constexpr const char* kUsage =
    "usage: {prog} [--out DIR] [--check]\n"
    "Writes the mesh files of the player cars and the traffic (a body and a wheel each) into\n"
    "DIR/meshes (DIR defaults to the packaged assets folder).\n"
    "  --out DIR  the assets folder to write into\n"
    "  --check    write nothing; list the files that differ from what would be written and\n"
    "             exit 1 if any does\n"
    "  --help     this text\n";

struct MeshFile {
    // Path below the assets folder without its extension; Run appends ".json" to get the file to
    // write or compare.
    std::string resource;  // "meshes/car_saloon_body"
    std::string text;
    int triangles = 0;
};

// Both modes of Run work from this list, so --check compares against exactly what a write would
// produce. Each design adds two entries, body then wheel: three designs give six files.
std::vector<MeshFile> AllMeshFiles() {
    std::vector<MeshFile> files;
    auto add = [&](const std::vector<sd::CarDesign>& designs) {
        for (const sd::CarDesign& d : designs) {
            sd::MeshRef body = sd::BuildCarBodyMesh(d), wheel = sd::BuildCarWheelMesh(d);
            files.push_back(
                {sd::BodyMeshResource(d), sd::MeshFileText(*body), body->TriangleCount()});
            files.push_back(
                {sd::WheelMeshResource(d), sd::MeshFileText(*wheel), wheel->TriangleCount()});
        }
    };
    add(sd::PlayerCarDesigns());
    add(sd::TrafficDesigns());
    return files;
}

// A file that cannot be opened reads as empty text, so under --check a missing mesh differs from
// its expected text and is listed as stale instead of stopping the run. Binary mode keeps the
// comparison byte for byte.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int Run(const std::string& program, const std::vector<std::string>& words) {
    const sd::cli::Arguments a = sd::cli::Parse(words, {{"--out", 1, "a folder"}, {"--check"}});
    if (a.Help()) {
        std::cout << sd::cli::WithProgram(kUsage, program);
        return ExitCode::ExitOk;
    }
    const fs::path out = a.Value("--out").value_or(SD_ASSETS_DIR);
    const bool check = a.Has("--check");
    std::vector<MeshFile> files = AllMeshFiles();
    int stale = 0;
    // An ofstream does not create folders, so this must come before the loop; under --check
    // nothing on disk may change.
    if (!check) fs::create_directories(out / "meshes");
    for (const MeshFile& f : files) {
        const fs::path path = out / (f.resource + ".json");
        if (check) {
            if (ReadAll(path) != f.text) {
                std::cout << "stale: " << path.string() << "\n";
                ++stale;
            }
            continue;
        }
        std::ofstream file(path, std::ios::binary);
        file << f.text;
        // Flushing here brings out a full disk before "wrote" is printed. A stream that failed to
        // open is caught too, since its failed state stays set. Files written earlier in the loop
        // remain.
        if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
        std::cout << "wrote " << path.string() << " (" << f.triangles << " triangles)\n";
    }
    if (check) {
        std::cout << files.size() << " mesh files, " << stale << " stale"
                  << (stale ? " (run make cars)" : "") << "\n";
        // The count is reduced to one exit code; returned as it is, 256 stale files would reach a
        // POSIX shell as 0.
        return stale ? ExitCode::ExitError : ExitCode::ExitOk;
    }
    return ExitCode::ExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = sd::cli::ProgramName(argv[0], "meshgen");
    return sd::cli::Guard(program, std::cerr,
                          [&] { return Run(program, sd::cli::Words(argc, argv)); });
}

// libFuzzer target: arbitrary text as each JSON data asset the game reads. The first byte
// picks the reader: the Levels asset, the mode settings, the segment presets, the pixel
// presets, the asset catalogue (with a mesh file after a NUL byte) and the shared level
// tables. A bad file must end in the reader's own error; a library exception escaping a
// reader, a crash or a hang is a finding.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/resources/AssetDatabase.h"
#include "platform/resources/Resources.h"

#include "gameplay/ModesData.h"
#include "progress/Levels.h"
#include "tracks/PixelLevelPresets.h"
#include "tracks/SegmentPreset.h"
#include "xcry/XCryData.h"

namespace {

const sd::LevelsAssetNames& Names() {
    static const sd::LevelsAssetNames names = [] {
        sd::LevelsAssetNames n;
        n.templates["UI/LevelButton"] = sd::Template::Create("UI/LevelButton");
        for (int i = 0; i < 5; ++i) {
            const std::string name = "Cars/Car" + std::to_string(i);
            n.templates[name] = sd::Template::Create(name);
        }
        return n;
    }();
    return names;
}

// The presets readers take a path: the input goes to a file of this process.
std::filesystem::path WriteInput(const std::string& text) {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("sd-fuzz-data-" + std::to_string(getpid()) + ".json");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

void ReadCatalog(const std::string& text) {
    const size_t nul = text.find('\0');
    sd::Resources::SetText(sd::AssetDatabase::kCatalogName, text.substr(0, nul));
    sd::Resources::SetText("MeshFile", nul == std::string::npos ? "" : text.substr(nul + 1));
    sd::AssetDatabase::Reset();
    for (const auto& [kind, id] : sd::AssetDatabase::AllIds()) {
        try {
            switch (kind) {
                case sd::AssetKind::Mesh:
                    sd::AssetDatabase::GetMesh(id);
                    break;
                case sd::AssetKind::Material:
                    sd::AssetDatabase::GetMaterial(id);
                    break;
                case sd::AssetKind::PhysicsMaterial:
                    sd::AssetDatabase::GetPhysicsMaterial(id);
                    break;
                case sd::AssetKind::Texture:
                    sd::AssetDatabase::GetTexture(id);
                    break;
                default:
                    sd::AssetDatabase::GetAnimation(id);
                    break;
            }
        } catch (const nlohmann::json::exception&) {
            throw;
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sd::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    try {
        switch (bytes[0] % 6) {
            case 0:
                sd::Levels::Parse(text, "fuzz.json", Names());
                break;
            case 1:
                sd::ModesData::Parse(text, "fuzz.json");
                break;
            case 2:
                sd::SegmentPresetSet::Load(WriteInput(text));
                break;
            case 3:
                sd::PixelPresetSet::Load(WriteInput(text));
                break;
            case 4:
                ReadCatalog(text);
                break;
            default: {
                nlohmann::json doc;
                try {
                    doc = nlohmann::json::parse(text);
                } catch (const nlohmann::json::exception&) {
                    return 0;  // the tables' own file reader is not what this case is about
                }
                sd::XCryData::FromJson(doc, "fuzz");
                break;
            }
        }
    } catch (const nlohmann::json::exception&) {
        __builtin_trap();  // a reader let the library's error out instead of its own
    } catch (const std::exception&) {
    }
    return 0;
}

// libFuzzer target: arbitrary bytes as the preference file. Opening it must read it, move it
// aside as unusable, or refuse it with an error; reads and a write after opening must not
// crash, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sd::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const fs::path dir =
        fs::temp_directory_path() / ("sd-fuzz-prefs-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    try {
        auto store = sd::PreferenceStore::OpenForGame(file.string());
        for (const char* key :
             {"currentLevel", "allLevels", "mode", "QZVCCUSER", "QZVSTVLMK", ""}) {
            store->HasKey(key);
            store->Get(key);
            store->GetInt(key);
            store->GetFloat(key);
            store->GetString(key);
        }
        store->SetInt("currentLevel", 3);
        if (store->UnsavedReason().empty() && store->GetInt("currentLevel") != 3) __builtin_trap();
    } catch (const sd::PreferenceStoreError&) {
    }
    return 0;
}

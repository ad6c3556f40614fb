// libFuzzer target: arbitrary stored values under the game's own keys, as a file edited
// outside the game could hold them (any kind number, any bytes as text or blob). The game's
// readers of progress, wallet, profile and settings must take them without crashing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <sqlite3.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

#include "economy/AssetsManagers.h"
#include "economy/RegistrationManager.h"
#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace fs = std::filesystem;

namespace {

// Turns each input into rows of a fresh preference database, then opens it as the game would and
// reads it back. The store creates the file, WriteRows fills it through plain SQLite, bypassing
// the store's setters, and the readers then run on the store made current. The writer and the read
// loop share this key table, so every row written lands under a key that is read back.
constexpr std::string_view kKeys[] = {
    sd::PrefKeysManager::CURRENT_LEVEL_KEY,
    sd::PrefKeysManager::ALL_LEVELS_KEY,
    sd::PrefKeysManager::MODE_KEY,
    sd::PrefKeysManager::LEVEL_STARTS_FROM_KEY,
    sd::PrefKeysManager::CURRENT_CAR_KEY,
    sd::PrefKeysManager::CURRENT_CONTROLLER_KEY,
    sd::PrefKeysManager::MUSIC_TOGGLE_KEY,
    sd::PrefKeysManager::ASSET_COINS_KEY,
    sd::PrefKeysManager::TIME_STAMP_KEY,
    sd::PrefKeysManager::CURRENT_USER_NAME_KEY,
    sd::PrefKeysManager::CURRENT_USER_ID_KEY,
    sd::PrefKeysManager::CURRENT_USER_AVATAR_KEY,
    sd::PrefKeysManager::ST_VOLUME_KEY,
    sd::PrefKeysManager::ST_SOUNDS_KEY,
};

// Rows from the input: a key byte, a kind byte, a length byte, then that many value bytes.
void WriteRows(const fs::path& file, const uint8_t* bytes, size_t size) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* put = nullptr;
    // If opening or preparing fails, put stays null: the loop is skipped, and finalizing null does
    // nothing.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                       &put, nullptr);
    size_t at = 0;
    while (put && at + 3 <= size) {
        const std::string_view key = kKeys[bytes[at] % std::size(kKeys)];
        const int kind = static_cast<int8_t>(bytes[at + 1]);
        // Clamped to the bytes left: with 5 bytes in all and a length byte of 200, the value is
        // the last 2.
        const size_t length = std::min<size_t>(bytes[at + 2], size - at - 3);
        const char* value = reinterpret_cast<const char*>(bytes + at + 3);
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        // The low two bits give a stored kind of 0 to 3, and the next bit picks blob or text.
        // Bytes 2, 5, 3, then "abc" store a blob under the third key with kind 1, and at moves on
        // by 6.
        sqlite3_bind_int(put, 2, kind & 3);
        if (kind & 4)
            sqlite3_bind_blob(put, 3, value, static_cast<int>(length), SQLITE_STATIC);
        else
            sqlite3_bind_text(put, 3, value, static_cast<int>(length), SQLITE_STATIC);
        sqlite3_step(put);
        // The statement must be reset before it can be bound again for the next row.
        sqlite3_reset(put);
        at += 3 + length;
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sd::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const fs::path dir =
        fs::temp_directory_path() / ("sd-fuzz-texts-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite";
    // Released at once, so WriteRows works on a closed store whose prefs table already exists, as
    // its INSERT needs.
    sd::PreferenceStore::Open(file.string()).reset();  // the game's own schema
    WriteRows(file, bytes, size);
    try {
        sd::PreferenceStore::SetCurrent(sd::PreferenceStore::OpenForGame(file.string()));
        // Each key is read as all three types, whatever kind its row claims.
        for (std::string_view key : kKeys) {
            sd::PrefStore::GetInt(key, 0);
            sd::PrefStore::GetFloat(key, 0);
            sd::PrefStore::GetString(key, "");
        }
        sd::AssetsManagers::Get(sd::Assets::Coins);
        sd::AssetsManagers::Add(sd::Assets::Coins, 10);
        sd::RegistrationManager::IsUserRegistered();
        sd::RegistrationManager::CurrentUserName();
        sd::RegistrationManager::CurrentAvatar();
    } catch (const sd::PreferenceStoreError&) {
    }
    // Outside the try, so a store error also leaves no current store behind when the next input
    // deletes the directory.
    sd::PreferenceStore::SetCurrent(nullptr);
    return 0;
}

/*
 * Turns JSON text into a set of progress settings, then uses them to answer questions about the
 * player's progress and to advance it. Both loaders limit the size and hand the text to Parse,
 * where the Fields helper checks names and types and reports a problem as a LevelsDataError.
 * Settings live in the Levels object but progress lives in PrefStore, so the operations can be
 * const and separate Levels objects see the same progress. LevelUp moves that progress on and then
 * calls the car notice, which is shared by the whole process.
 */
#include "progress/Levels.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/resources/JsonText.h"
#include "platform/resources/Resources.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kCurrentLevelKey = PrefKeysManager::CURRENT_LEVEL_KEY;
constexpr std::string_view kAllLevelsKey = PrefKeysManager::ALL_LEVELS_KEY;
constexpr std::string_view kModeKey = PrefKeysManager::MODE_KEY;
constexpr std::string_view kLevelStartsFromKey = PrefKeysManager::LEVEL_STARTS_FROM_KEY;

// A function-local static is built on first use, so a notice can be installed even while other
// globals are still being initialised.
Levels::CarUnlockedNotifier& Notifier() {
    static Levels::CarUnlockedNotifier notifier;
    return notifier;
}

std::string TypeName(const Json& value) { return value.type_name(); }

// Typed reads of the asset's fields; every message names the file and the field.
class Fields {
public:
    Fields(const Json& object, const std::string& fileName, const LevelsAssetNames& names)
        : object_(object), file_(fileName), names_(names) {}

    // Being noreturn lets callers use a value straight after its check, as TemplateById does with
    // its iterator.
    [[noreturn]] void Fail(std::string_view field, const std::string& message) const {
        throw LevelsDataError(file_ + ": field \"" + std::string(field) + "\": " + message);
    }

    // A null value counts as absent, so the readers below leave their out argument, and with it
    // the default, untouched. The pointer leads into the parsed document and is good only while
    // that lives.
    const Json* Get(std::string_view key) const {
        auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    void Bool(std::string_view key, bool& out) const {
        if (const Json* v = Get(key)) {
            if (!v->is_boolean()) Fail(key, "expected true or false, found " + TypeName(*v));
            out = v->get<bool>();
        }
    }

    // Non-negative whole numbers are parsed as unsigned, so they are compared as such before a
    // signed read could turn a huge one negative. 2147483647 passes and 2147483648 does not; 3.0
    // is held as a floating-point number and is refused although its value is whole.
    static bool IsInt(const Json& v) {
        if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= INT32_MAX;
        if (!v.is_number_integer()) return false;
        const auto wide = v.get<std::int64_t>();
        return wide >= INT32_MIN && wide <= INT32_MAX;
    }

    int IntValue(std::string_view key, const Json& v) const {
        if (!IsInt(v)) Fail(key, "expected a 32-bit whole number, found " + ShortJson(v));
        return static_cast<int>(v.get<std::int64_t>());
    }

    void Int(std::string_view key, int& out) const {
        if (const Json* v = Get(key)) out = IntValue(key, *v);
    }

    void ColorField(std::string_view key, Color& out) const {
        const Json* v = Get(key);
        if (!v) return;
        if (!v->is_array() || v->size() < 3 || v->size() > 4)
            Fail(key, "expected a colour [r, g, b] or [r, g, b, a], found " + ShortJson(*v));
        // Alpha starts at 1, so [0.5, 0.5, 0.5] keeps that alpha, while a fourth part replaces it.
        // Parts are not clamped to 0..1.
        float parts[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < v->size(); ++i) {
            // is_number has to come first: get on a string would throw the JSON library's own
            // exception instead of a LevelsDataError.
            if (!(*v)[i].is_number() || std::fabs((*v)[i].get<double>()) > 1e6)
                Fail(key, "colour parts must be numbers of at most 1e6, found " + ShortJson(*v));
            parts[i] = (*v)[i].get<float>();
        }
        out = Color(parts[0], parts[1], parts[2], parts[3]);
    }

    const Json& Array(std::string_view key, const Json& v) const {
        if (!v.is_array()) Fail(key, "expected a list, found " + TypeName(v));
        return v;
    }

    std::string Id(std::string_view key, const Json& v) const {
        if (!v.is_string()) Fail(key, "expected an id (a string), found " + ShortJson(v));
        return v.get<std::string>();
    }

    TemplateRef TemplateById(std::string_view key, const std::string& id) const {
        auto it = names_.templates.find(id);
        if (it == names_.templates.end() || !it->second)
            Fail(key, "unknown template id \"" + id + "\"");
        return it->second;
    }

    void Template(std::string_view key, TemplateRef& out) const {
        if (const Json* v = Get(key)) out = TemplateById(key, Id(key, *v));
    }

    void Templates(std::string_view key, std::vector<TemplateRef>& out) const {
        const Json* v = Get(key);
        if (!v) return;
        // The list replaces the default instead of adding to it, so an empty list gives an empty
        // vector.
        out.clear();
        for (const Json& item : Array(key, *v)) out.push_back(TemplateById(key, Id(key, item)));
    }

    void Sprites(std::string_view key, std::vector<std::shared_ptr<Sprite>>& out) const {
        const Json* v = Get(key);
        if (!v) return;
        out.clear();
        for (const Json& item : Array(key, *v)) {
            const std::string id = Id(key, item);
            if (auto gone = names_.missingSprites.find(id); gone != names_.missingSprites.end()) {
                Log::Warning(std::string(key) + ": picture \"" + id + "\" cannot be shown (" +
                             gone->second + "); a plain tile in its place");
                // The empty entry holds the place, so later pictures keep their index: for ids a,
                // b, c with b missing the result is a, null, c. Readers of the list have to allow
                // for null.
                out.push_back(nullptr);
                continue;
            }
            auto it = names_.sprites.find(id);
            if (it == names_.sprites.end() || !it->second)
                Fail(key, "unknown sprite id \"" + id + "\"");
            out.push_back(it->second);
        }
    }

    void Ints(std::string_view key, std::vector<int>& out) const {
        const Json* v = Get(key);
        if (!v) return;
        out.clear();
        for (const Json& item : Array(key, *v)) out.push_back(IntValue(key, item));
    }

    void Bools(std::string_view key, std::vector<bool>& out) const {
        const Json* v = Get(key);
        if (!v) return;
        out.clear();
        for (const Json& item : Array(key, *v)) {
            if (!item.is_boolean()) Fail(key, "expected true or false, found " + ShortJson(item));
            out.push_back(item.get<bool>());
        }
    }

    // Names must match exactly, letter case included, and an unknown name is refused even when its
    // value is null. A new setting must therefore be added to the list in Parse as well as read
    // there, or files using it stop loading.
    void RejectUnknown(std::initializer_list<std::string_view> known) const {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Fail(it.key(), "unknown setting (misspelt?)");
        }
    }

private:
    // All three are references, so the constructor's arguments must outlive this object, as they
    // do in Parse.
    const Json& object_;
    const std::string& file_;
    const LevelsAssetNames& names_;
};

}  // namespace

Levels Levels::Parse(std::string_view json, const std::string& fileName,
                     const LevelsAssetNames& names) {
    Json root;
    try {
        root = ParseJsonText(json, fileName);
    } catch (const JsonTextError& e) {
        throw LevelsDataError(e.what());
    }
    if (!root.is_object())
        throw LevelsDataError(fileName + ": expected a JSON object of settings, found " +
                              TypeName(root));

    const Fields f(root, fileName, names);
    f.RejectUnknown({"UnlockAll", "TotalLevels", "LevelsPerMode", "ScenesDifference",
                     "ModesUnlockConditions", "LevelReachedTo", "LeaveFirstLevelUnlocked",
                     "levelButton", "LockedColor", "UnlockedColor", "Thumnails", "CarsTemplates",
                     "CarsLocksLevels", "CarLocks"});
    Levels levels;
    f.Bool("UnlockAll", levels.UnlockAll);
    f.Int("TotalLevels", levels.TotalLevels);
    f.Int("LevelsPerMode", levels.LevelsPerMode);
    f.Int("ScenesDifference", levels.ScenesDifference);
    f.Bool("ModesUnlockConditions", levels.ModesUnlockConditions);
    f.Int("LevelReachedTo", levels.LevelReachedTo);
    f.Bool("LeaveFirstLevelUnlocked", levels.LeaveFirstLevelUnlocked);
    f.Template("levelButton", levels.levelButton);
    f.ColorField("LockedColor", levels.LockedColor);
    f.ColorField("UnlockedColor", levels.UnlockedColor);
    f.Sprites("Thumnails", levels.Thumnails);
    f.Templates("CarsTemplates", levels.CarsTemplates);
    f.Ints("CarsLocksLevels", levels.CarsLocksLevels);
    f.Bools("CarLocks", levels.CarLocks);
    return levels;
}

Levels Levels::Load(const std::filesystem::path& path, const LevelsAssetNames& names) {
    const std::string file = path.string();
    std::error_code ec;
    // The size is asked for before opening, so an oversized file is refused without being read.
    // The limit itself is allowed: 1048576 bytes pass, 1048577 do not. The error_code form lets a
    // missing file end in a LevelsDataError instead of a filesystem exception.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw LevelsDataError(file + ": cannot read the Levels asset: " + ec.message());
    if (size > kMaxFileBytes)
        throw LevelsDataError(file + ": " + std::to_string(size) + " bytes is larger than the " +
                              std::to_string(kMaxFileBytes) + " bytes a Levels asset may have");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LevelsDataError(file + ": cannot open the Levels asset");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw LevelsDataError(file + ": read error");
    return Parse(text, file, names);
}

Levels Levels::LoadPackaged(const LevelsAssetNames& names, const std::string& resourceName) {
    std::string text;
    try {
        text = Resources::LoadText(resourceName);
    } catch (const ResourceError& e) {
        throw LevelsDataError(std::string("Levels asset: ") + e.what());
    }
    if (text.size() > kMaxFileBytes)
        throw LevelsDataError(resourceName + ": " + std::to_string(text.size()) +
                              " bytes is larger than the " + std::to_string(kMaxFileBytes) +
                              " bytes a Levels asset may have");
    return Parse(text, resourceName, names);
}

int Levels::CurrentLevel() const { return PrefStore::GetInt(kCurrentLevelKey, 0); }
int Levels::CurrentMode() const { return PrefStore::GetInt(kModeKey, 0); }
int Levels::AllLevels() const { return PrefStore::GetInt(kAllLevelsKey, 0); }
int Levels::LevelStartsFrom() const { return PrefStore::GetInt(kLevelStartsFromKey, 0); }
bool Levels::IsModeNewbieCompleted() const {
    return PrefStore::GetBool(PrefKeysManager::ModeCompletedKey(0), false);
}
bool Levels::IsModeTelentedComeplted() const {
    return PrefStore::GetBool(PrefKeysManager::ModeCompletedKey(1), false);
}
bool Levels::IsModeSkilledComeplted() const {
    return PrefStore::GetBool(PrefKeysManager::ModeCompletedKey(2), false);
}

std::string Levels::LevelLockKey(int level, int mode) {
    return PrefKeysManager::LevelLockKey(level, mode);
}

std::string Levels::NextLevelKey() const { return LevelLockKey(CurrentLevel(), CurrentMode()); }

// The stored flag means locked, hence the negation and the default of true: a key that was never
// written reads as locked.
bool Levels::IsLevelStoredUnlocked(int level, int mode) {
    return !PrefStore::GetBool(LevelLockKey(level, mode), true);
}

// Mode 0 and negative numbers are open without a look at the store. With LevelReachedTo 9 under
// the level-reached rule, mode 2 is open once "lvl9_1" is stored as false; under the completion
// rule it waits for "mode1".
bool Levels::IsModeOpen(int mode) const {
    if (mode <= 0) return true;
    switch (UnlockModesCondition()) {
        case UnlockModesConditions::FIRST_LEVEL_UNLOCKED:
            return true;
        case UnlockModesConditions::LEVEL_REACHED_TO:
            // Reaching the level of a mode (its lock flag stored unlocked) opens the next mode.
            return IsLevelStoredUnlocked(LevelReachedTo, mode - 1);
        case UnlockModesConditions::LOCKED_COMPLETE_PREVIOUS:
            break;
    }
    return PrefStore::GetBool(PrefKeysManager::ModeCompletedKey(mode - 1), false);
}

bool Levels::IsCarUnlocked(int car) const {
    // A negative index is treated as car 0, which also keeps the cast from producing a huge one.
    // With CarsLocksLevels {0, 10} and 9 completed levels car 1 is locked; at 10 it opens. Car 2,
    // past the table, is open throughout.
    const size_t c = static_cast<size_t>(std::max(car, 0));
    return c >= CarsLocksLevels.size() || CarsLocksLevels[c] <= AllLevels();
}

// The order of the tests sets the precedence: without ModesUnlockConditions the other two settings
// are not looked at, and LeaveFirstLevelUnlocked wins over LevelReachedTo. A negative
// LevelReachedTo falls back to the completion rule, so IsModeOpen does not ask for the lock flag
// of a negative level.
UnlockModesConditions Levels::UnlockModesCondition() const {
    if (!ModesUnlockConditions) return UnlockModesConditions::LOCKED_COMPLETE_PREVIOUS;
    if (LeaveFirstLevelUnlocked) return UnlockModesConditions::FIRST_LEVEL_UNLOCKED;
    if (LevelReachedTo < 0) return UnlockModesConditions::LOCKED_COMPLETE_PREVIOUS;
    return UnlockModesConditions::LEVEL_REACHED_TO;
}

void Levels::SetCurrentLevel(int level) const { PrefStore::SetInt(kCurrentLevelKey, level); }

void Levels::UnlockNextLevel() const { PrefStore::SetBool(NextLevelKey(), false); }

// With LevelsPerMode 50 in mode 0, completing level 4 stores "lvl4_0" as false, moves the level to
// 5 and stores "lvl5_0" as false. Completing level 49 moves it to 50, which is no level of the
// mode, so "mode0" is set instead.
void Levels::LevelUp() const {
    {
        // One completion is one commit: a crash keeps all of it or none.
        const PrefStore::Transaction together;
        // The key is formed before the level advances: it names the level just completed.
        UnlockNextLevel();
        // The count stops at TotalLevels, while the current level below moves on regardless.
        if (AllLevels() < TotalLevels) PrefStore::SetIntAdd(kAllLevelsKey, 1);
        // The tests that follow read the level again and count on seeing this write, though the
        // transaction is still open.
        PrefStore::SetIntAdd(kCurrentLevelKey, 1);
        // The level earned is open in level selection too, as the completion screen says.
        if (CurrentLevel() < LevelsPerMode) UnlockNextLevel();
        if (CurrentLevel() >= LevelsPerMode) {
            const int mode = CurrentMode();
            if (mode >= 0 && mode <= 2)
                PrefStore::SetBool(PrefKeysManager::ModeCompletedKey(mode), true);
        }
    }
    // Read once the transaction's scope has ended, so the notice runs outside it.
    const int all = AllLevels();
    for (int unlockAt : CarsLocksLevels) {
        // Equality rather than >= keeps cars with lower counts quiet. With {0, 10, 10} and a count
        // of 10 there is one notice, since the break leaves the loop at the first match.
        if (unlockAt != all) continue;
        if (Notifier()) {
            Notifier()();
        } else {
            Log::Warning("Levels: a car unlocks at " + std::to_string(all) +
                         " completed levels, but no car-unlocked notice is installed");
        }
        break;
    }
}

void Levels::LoadNextLevel() const {
    Engine& engine = Engine::Current();
    engine.LoadScene(engine.ActiveSceneIndex(), LoadMode::Single);
}

// Replaces an earlier notice; passing an empty function removes it and brings back LevelUp's
// warning.
void Levels::SetCarUnlockedNotifier(CarUnlockedNotifier notifier) {
    Notifier() = std::move(notifier);
}

bool Levels::HasCarUnlockedNotifier() { return static_cast<bool>(Notifier()); }

}  // namespace sd

#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

namespace sd {

// The game's typed front end to the platform preference store (PreferenceStore::Current()).
// Adds 64-bit integers (decimal text) and booleans ("true"/"false") on top of the store's
// int, float and string, and a read-modify-write addition.
//
// A key is meant to be read with the kind it was written with; read with another kind it
// yields the default. A stored text that does not parse (only an edited store holds one)
// makes GetLong yield 0 and GetBool its default, with a warning naming the key; nothing is
// rewritten.
class PrefStore {
public:
    static bool HasKey(std::string_view key);

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    // Stores GetInt(key, 0) + value, wrapping around as 32-bit signed addition does.
    static void SetIntAdd(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetLong(std::string_view key, std::int64_t value);
    static void SetBool(std::string_view key, bool value);

    static std::string GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static int GetInt(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    // Decimal text with optional surrounding white space and sign; 0 when the key is absent.
    static std::int64_t GetLong(std::string_view key);
    // "true" or "false" in any letter case with surrounding white space.
    static bool GetBool(std::string_view key, bool defaultValue);

    // Several writes that belong together (a level completion, a reward, a registration):
    // committed as one when the scope ends, so a crash leaves all of them or none.
    class Transaction {
    public:
        Transaction() : tx_(PreferenceStore::Current()) {}
        ~Transaction() { tx_.Commit(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PreferenceStore::Transaction tx_;
    };
};

}  // namespace sd

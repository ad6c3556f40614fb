#include "economy/RegistrationManager.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

// The C library's own case mapping and white-space classes, under a UTF-8 locale of its own so
// that the process locale (usually "C") does not narrow them to ASCII.
locale_t Utf8Locale() {
    static const locale_t utf8 = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr)))
                return l;
        }
        return static_cast<locale_t>(nullptr);
    }();
    return utf8;
}

// Switches this thread to the UTF-8 locale while it lives.
class ThreadLocale {
public:
    explicit ThreadLocale(locale_t l) : old_(l ? uselocale(l) : static_cast<locale_t>(nullptr)) {}
    ~ThreadLocale() {
        if (old_) uselocale(old_);
    }
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
    locale_t old_;
};

}  // namespace

std::string RegistrationManager::UserIdOf(const std::string& name) {
    const locale_t utf8 = Utf8Locale();
    const ThreadLocale scope(utf8);
    // Decode to wide characters; a byte that is not UTF-8 is kept as it is.
    struct Piece {
        wchar_t ch;
        std::string raw;  // the bytes, for pieces that did not decode
    };
    std::vector<Piece> pieces;
    std::mbstate_t state{};
    for (size_t i = 0; i < name.size();) {
        wchar_t wc = 0;
        size_t n = utf8 ? std::mbrtowc(&wc, name.data() + i, name.size() - i, &state)
                        : static_cast<size_t>(-1);
        if (n == 0) n = 1;  // an embedded NUL
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            state = {};
            pieces.push_back({L'\0', name.substr(i, 1)});
            i += 1;
            continue;
        }
        pieces.push_back({wc, {}});
        i += n;
    }
    auto isSpace = [&](const Piece& p) {
        if (!p.raw.empty()) return false;
        return utf8 && std::iswspace(static_cast<wint_t>(p.ch)) != 0;
    };
    size_t begin = 0, end = pieces.size();
    while (begin < end && isSpace(pieces[begin])) ++begin;
    while (end > begin && isSpace(pieces[end - 1])) --end;
    std::string id;
    for (size_t k = begin; k < end; ++k) {
        const Piece& p = pieces[k];
        if (!p.raw.empty()) {
            id += p.raw;
            continue;
        }
        const wchar_t lower =
            utf8 ? static_cast<wchar_t>(std::towlower(static_cast<wint_t>(p.ch))) : p.ch;
        char out[MB_LEN_MAX];
        std::mbstate_t outState{};
        const size_t n = utf8 ? std::wcrtomb(out, lower, &outState) : static_cast<size_t>(-1);
        if (n == static_cast<size_t>(-1)) {
            id.push_back(static_cast<char>(p.ch));
        } else {
            id.append(out, n);
        }
    }
    return id;
}

void RegistrationManager::RegisterUser(const std::string& inputName, int avatarIndex) {
    const bool wasRegistered = IsUserRegistered();
    const PrefStore::Transaction together;  // name, avatar and id
    PrefStore::SetString(PrefKeysManager::CURRENT_USER_NAME_KEY, inputName);
    PrefStore::SetInt(PrefKeysManager::CURRENT_USER_AVATAR_KEY, avatarIndex);
    SetUID(inputName, wasRegistered);
}

void RegistrationManager::SetUID(const std::string& uname) {
    // Called on its own (not through RegisterUser), the store says which callback matches.
    SetUID(uname, IsUserRegistered());
}

void RegistrationManager::SetUID(const std::string& uname, bool wasRegistered) {
    PrefStore::SetString(PrefKeysManager::CURRENT_USER_ID_KEY, UserIdOf(uname));
    // Copied first: a callback may assign a new one while it runs.
    const NameCallback callback = wasRegistered ? OnNameChanged : OnRegistraionSuccess;
    if (callback) callback(uname);
}

bool RegistrationManager::IsUserRegistered() {
    return PrefStore::HasKey(PrefKeysManager::CURRENT_USER_NAME_KEY);
}

std::string RegistrationManager::CurrentUserName() {
    return PrefStore::GetString(PrefKeysManager::CURRENT_USER_NAME_KEY, "NA");
}

int RegistrationManager::CurrentAvatar() {
    return PrefStore::GetInt(PrefKeysManager::CURRENT_USER_AVATAR_KEY, 0);
}

}  // namespace sd

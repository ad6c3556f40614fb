#include "economy/RegistrationManager.h"

#include "progress/PrefKeysManager.h"
#include "progress/PrefStore.h"

namespace sd {
namespace {

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string RegistrationManager::UserIdOf(const std::string& name) {
    size_t begin = 0;
    size_t end = name.size();
    while (begin < end && IsAsciiSpace(name[begin])) ++begin;
    while (end > begin && IsAsciiSpace(name[end - 1])) --end;
    std::string id = name.substr(begin, end - begin);
    for (char& c : id)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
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

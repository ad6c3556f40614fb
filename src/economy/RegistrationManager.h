#pragma once
#include <functional>
#include <string>

namespace sd {

// The local player profile (name, id, avatar) in the preference store, and the two callbacks
// that announce a first registration and a later change.
class RegistrationManager {
public:
    using NameCallback = std::function<void(const std::string&)>;
    // Each holds only the callback assigned last; unset means nothing is raised.
    static inline NameCallback OnRegistraionSuccess;
    static inline NameCallback OnNameChanged;

    // Stores the name as typed and the avatar, then the id; raises OnRegistraionSuccess when
    // nobody was registered before the call, else OnNameChanged, with the name as typed.
    static void RegisterUser(const std::string& inputName, int avatarIndex);
    static void ChangeName(const std::string& newName, int avatarIndex) {
        RegisterUser(newName, avatarIndex);
    }
    // Stores the id of uname (trimmed, lower-cased) and raises the matching callback.
    static void SetUID(const std::string& uname);

    static bool IsUserRegistered();
    static std::string CurrentUserName();  // "NA" when nobody is registered
    static int CurrentAvatar();            // 0 when unset

    // The id derived from a name: ASCII white space removed at both ends, ASCII letters
    // lower-cased; other bytes (UTF-8 letters included) are kept as they are.
    static std::string UserIdOf(const std::string& name);

private:
    static void SetUID(const std::string& uname, bool wasRegistered);
};

}  // namespace sd

#include "economy/RgistrationUI.h"

#include <stdexcept>

#include "platform/core/Require.h"

#include "economy/RegistrationManager.h"

namespace sd {

int RgistrationUI::CharacterCount(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

void RgistrationUI::OnStart() {
    SetError("");
    if (!RegistrationManager::IsUserRegistered()) Fader().FadeIn();
    ShowProfile(RegistrationManager::CurrentUserName());
    // The callbacks are static and outlive this panel: they hold it by handle and do nothing
    // once it is gone.
    Ref<RgistrationUI> self(this);
    auto handler = [self](const std::string& name) {
        if (RgistrationUI* ui = self.Get()) ui->ShowProfile(name);
    };
    RegistrationManager::OnRegistraionSuccess = handler;
    RegistrationManager::OnNameChanged = handler;
}

// A first registration and a change submit the same way; the manager tells them apart.
void RgistrationUI::RegisterUser() { ChangeUsername(); }

void RgistrationUI::ChangeUsername() {
    Require(nameInput, "RgistrationUI", "nameInput");
    const std::string text = nameInput->GetText();
    if (CharacterCount(text) < kMinNameLength) {
        SetError(kInvalidNameMessage);
        return;
    }
    Require(AvatarGroup, "RgistrationUI", "AvatarGroup");
    RegistrationManager::RegisterUser(text, AvatarGroup->CurrentIndex);
    SetError("");
    Fader().FadeOut();
}

void RgistrationUI::ShowRegistrationUI() {
    Fader().FadeIn();
    Require(nameInput, "RgistrationUI", "nameInput");
    nameInput->SetText(RegistrationManager::CurrentUserName());
}

void RgistrationUI::ShowProfile(const std::string& name) {
    for (const Ref<Text>& label : usernameText)
        if (label) label->text = name;
    if (AvatarsImages.empty()) return;
    // The index comes from the store, which may have been edited: check it against the table.
    const int avatar = RegistrationManager::CurrentAvatar();
    if (avatar < 0 || static_cast<size_t>(avatar) >= Avatars.size())
        throw std::out_of_range("RgistrationUI: avatar index " + std::to_string(avatar) +
                                " has no sprite in Avatars (" + std::to_string(Avatars.size()) +
                                " set)");
    for (const Ref<Image>& image : AvatarsImages)
        if (image) image->sprite = Avatars[static_cast<size_t>(avatar)];
}

void RgistrationUI::SetError(const std::string& message) {
    Require(errorText, "RgistrationUI", "errorText");
    errorText->text = message;
    errorText->GetEntity().SetActive(!message.empty());
}

UIScreenFader& RgistrationUI::Fader() const {
    if (!RegistrationUI)
        throw std::runtime_error("RgistrationUI: the RegistrationUI fader is not set");
    return *RegistrationUI;
}

}  // namespace sd

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include "ui/ToggleButtonControl.h"
#include "ui/UIScreenFader.h"

namespace sd {

// The profile panel: shown on the first start, validates the typed name, stores the profile
// and keeps every name label and avatar image of the scene in step with it.
class RgistrationUI : public Component {
    SD_COMPONENT(RgistrationUI)
public:
    // ---- settings ----
    Ref<InputField> nameInput;
    Ref<Text> errorText;  // its entity shows only while a message is up
    std::vector<Ref<Text>> usernameText;
    std::vector<Ref<Image>> AvatarsImages;
    std::vector<std::shared_ptr<Sprite>> Avatars;  // by avatar index
    Ref<UIScreenFader> RegistrationUI;             // the profile panel
    Ref<ToggleButtonsGroup> AvatarGroup;           // its CurrentIndex is the chosen avatar

    static constexpr int kMinNameLength = 3;  // characters (UTF-8 code points)
    static constexpr const char* kInvalidNameMessage = "Please enter a valid name";

    // Button operations of the panel.
    void RegisterUser();
    void ChangeUsername();
    void ShowRegistrationUI();

    void OnStart() override;

    // Code points of a UTF-8 text (continuation bytes are not counted).
    static int CharacterCount(const std::string& text);

private:
    void ShowProfile(const std::string& name);
    void SetError(const std::string& message);
    UIScreenFader& Fader() const;
};

}  // namespace sd

#pragma once
#include <string>

#include "platform/core/Component.h"

namespace sd {

// The packaged clips the scenes play (assets/README.md lists them).
namespace SceneClips {
inline constexpr const char* MenuMusic = "Audio/MenuMusic";
inline constexpr const char* DriveMusic = "Audio/DriveMusic";
inline constexpr const char* Finish = "Audio/FinishJingle";
inline constexpr const char* Failure = "Audio/Failure";
inline constexpr const char* Unlock = "Audio/Unlock";
inline constexpr const char* Reward = "Audio/Reward";
}  // namespace SceneClips

// Plays a packaged effect once, heard where the listener is, unless the player switched
// sound effects off. A clip that is not packaged plays nothing (the game is silent without
// its sounds, never stopped by them).
void PlaySceneEffect(const std::string& clipName);

// Puts the scene's music loop on the music player that lives across scenes. The same loop
// in the next scene (a retry, the next level) plays on without starting over.
class SceneMusic : public Component {
    SD_COMPONENT(SceneMusic)
public:
    std::string clipName;  // packaged clip, e.g. SceneClips::MenuMusic

    void OnStart() override;
};

// Plays an effect each time its entity is shown (a notice, a result screen).
class EffectOnShow : public Component {
    SD_COMPONENT(EffectOnShow)
public:
    std::string clipName;

    void OnEnable() override;
};

}  // namespace sd

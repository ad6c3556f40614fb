#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "ui/FillAmountLerp.h"
#include "ui/LoadScene.h"

namespace sd {

// Shows the progress of the level scene's background load on a bar, and names and shows the
// level.
// Without a load under way from another scene it starts one itself, so the screen never
// waits for nothing.
class LoadingScreen : public Component {
    SD_COMPONENT(LoadingScreen)
public:
    // ---- settings ----
    Ref<FillAmountLerp> bar;
    Ref<Text> modeText;
    Ref<Text> levelText;
    Ref<Image> levelPicture;   // the level's map picture; hidden for a level without one
    Ref<LoadScene> ownLoader;  // used when no other scene loads the level
    int levelScene = 2;
    int framesBeforeOwnLoad = 2;  // frames to wait for another scene's load to show up

    // ---- state ----
    float shown = 0;  // the progress last handed to the bar, 0..1
    int framesSeen = 0;
    bool ownLoadStarted = false;

    // The share of the load done, 0..1 (the engine holds a load at 0.9 until it may switch).
    static float Fraction(const SceneLoad& load);

    void OnStart() override;
    void OnUpdate() override;

private:
    std::shared_ptr<SceneLoad> FindLoad() const;
};

}  // namespace sd

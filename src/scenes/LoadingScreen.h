#pragma once
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "gameplay/PlayerSpawn.h"
#include "ui/FillAmountLerp.h"
#include "ui/LoadScene.h"

namespace sd {

// Names and shows the level with a progress bar while it loads, over everything: no camera is
// drawn under it. Over the menu, the menu's part is waiting for the level scene (no work of the
// level's is done there, so the bar stays empty); in the level scene (`level` set) it stays while
// the first frames build the level and the renderer uploads what it shows, the bar filling with
// the entities built and the meshes and textures uploaded, and goes once the car is on the road
// and the cameras have warmed up under it (their shadow maps and shaders made).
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
    bool coversLevel = false;     // in the level scene, covering the level while it is readied
    Ref<PlayerSpawn> level;       // that level's spawn
    int maxLevelFrames = 300;     // a level cover goes after this many frames, whatever is left

    // ---- state ----
    float shown = 0;  // the progress last handed to the bar, 0..1
    int framesSeen = 0;
    bool ownLoadStarted = false;
    long builtFrame = -1;   // the frame the level was first seen built
    long onRoadFrame = -1;  // the frame the car was first seen on the road
    long warmUpFrame = -1;  // the frame the cameras warmed up under the cover, before it goes

    // The share of a level's readying done: its entities built and the assets it shows
    // uploaded, of both; 0 before it is built.
    static float LevelFraction(int entitiesBuilt, int assetsTotal, int assetsPending);

    void OnStart() override;
    void OnUpdate() override;

private:
    std::shared_ptr<SceneLoad> FindLoad() const;
    void ReadyLevel();
    void Show(float fraction);
};

}  // namespace sd

#pragma once

namespace sd {

// An opaque interface over the whole window (a loading screen) says so here, frame by frame:
// the renderer then draws no camera that frame, and uploads the meshes and textures of the
// live renderers instead, a few milliseconds a frame, so that the first frame after the cover
// does not pay for them all at once. The game asks; the renderer reports what it found. One per
// engine; headless nothing reads it.
struct ViewCover {
    // ---- what the game asks ----
    // This frame's 3D view is hidden: asked before the drawing step of every frame it holds.
    // `warmUp`: the cameras draw their whole pass all the same, into a corner of a few pixels:
    // the shadow maps are made (the first ones of a scene are its dearest) and the driver's
    // shaders for every draw, with next to no pixels shaded, so that the first frame shown
    // costs what any frame does.
    void CoverThisFrame(bool warmUp = false);
    long coveredFrame = -1;  // the engine frame last covered
    bool warmUp = false;
    // Asked once at a quiet moment (the menu): the renderer makes its first scaled-up copy of
    // the 3D view at a few pixels, which costs the driver a compile of tens of milliseconds
    // that would otherwise fall in the first level frame of a preset below full size.
    bool warmUpScaling = false;
    double uploadBudgetMs = 6;  // of a covered frame, for uploads

    // ---- what the renderer reports ----
    bool rendererPresent = false;  // a renderer draws this engine's frames
    long checkedFrame = -1;        // the engine frame of its last covered look; -1 before one
    int assetsTotal = 0;           // distinct meshes and textures of the live renderers then
    int assetsPending = 0;         // of them still to upload

    // The renderer has uploaded everything the scene showed as of `frame` (or there is no
    // renderer to upload to).
    bool UploadedAsOf(long frame) const {
        return !rendererPresent || (checkedFrame >= frame && assetsPending == 0);
    }
};

// The current engine's.
ViewCover& CurrentViewCover();

}  // namespace sd

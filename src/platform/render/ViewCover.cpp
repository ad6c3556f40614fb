/*
 * Stamps a ViewCover with the current engine's frame number, so a cover lasts one frame.
 */
#include "platform/render/ViewCover.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"

namespace sd {

void ViewCover::CoverThisFrame(bool warm) {
    coveredFrame = Engine::Current().FrameCount();
    warmUp = warm;
}

ViewCover& CurrentViewCover() { return EngineLocal<ViewCover>(); }

}  // namespace sd

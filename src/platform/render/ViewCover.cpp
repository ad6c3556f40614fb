#include "platform/render/ViewCover.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineLocal.h"

namespace sd {

void ViewCover::CoverThisFrame(bool shadows) {
    coveredFrame = Engine::Current().FrameCount();
    makeShadows = shadows;
}

ViewCover& CurrentViewCover() { return EngineLocal<ViewCover>(); }

}  // namespace sd

/*
 * Keeps a list of enabled canvases for each engine: OnEnable adds, OnDisable removes, and Live
 * returns plain pointers after dropping dead handles.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/EngineLocal.h"
#include "platform/core/Object.h"

namespace sd {
namespace {

struct LiveCanvases {
    std::vector<Ref<Canvas>> list;  // handles: a canvas gone without a goodbye drops out
};

}  // namespace

std::vector<Canvas*> Canvas::Live() {
    auto& list = EngineLocal<LiveCanvases>().list;
    std::erase_if(list, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    out.reserve(list.size());
    // These pointers do not track destruction, so ask again rather than store them.
    for (const Ref<Canvas>& c : list) out.push_back(c.Get());
    return out;
}

void Canvas::OnEnable() {
    auto& list = EngineLocal<LiveCanvases>().list;
    // The search keeps a repeated enable from listing a canvas twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void Canvas::OnDisable() {
    auto& list = EngineLocal<LiveCanvases>().list;
    std::erase_if(list, [this](const Ref<Canvas>& c) { return !c || c == this; });
}

}  // namespace sd

/*
 * Stores the cull state and copies it to the canvas renderer before listeners are told.
 */
#include "engine/ui/MaskableGraphic.hpp"

#include "engine/ui/CanvasRenderer.hpp"

namespace engine {

void MaskableGraphic::SetCulled(bool culled) {
    if (culled == culled_) return;
    culled_ = culled;
    GetCanvasRenderer().cull = culled;
    onCullStateChanged.Invoke(culled);
}

}  // namespace engine

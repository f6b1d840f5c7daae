/*
 * Finds the cameras behind a pointer's current and pressed hits, and hands out shared ownership of
 * its data.
 */
#include "engine/ui/events/PointerEventData.hpp"

namespace engine {

namespace {

Camera* CameraOf(const RaycastResult& result) {
    const BaseRaycaster* module = result.module.Get();
    return module ? module->eventCamera() : nullptr;
}

}  // namespace

Camera* PointerEventData::enterEventCamera() const { return CameraOf(pointerCurrentRaycast); }
Camera* PointerEventData::pressEventCamera() const { return CameraOf(pointerPressRaycast); }

std::shared_ptr<PointerEventData> PointerEventData::Shared() {
    // The lock fails when no shared_ptr owns this object; the caller then gets a copy, which later
    // changes here do not reach.
    if (auto owned = weak_from_this().lock()) return owned;
    return std::make_shared<PointerEventData>(*this);
}

}  // namespace engine

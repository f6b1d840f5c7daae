/*
 * Answers whether a pointer is over UI, trying the cheapest source first: the isOnUI override,
 * then the event system's own answer, then a raycast. Both tests gather hits in one shared list,
 * so each clears it before casting.
 */
#include "interaction/InputUtil.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/events/GraphicRaycaster.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/events/RaycastResult.hpp"

namespace hub {

bool InputUtil::isOnUI = false;

// Built on first use and kept, so repeated tests reuse its storage.
std::vector<engine::RaycastResult>& InputUtil::m_list() {
    static std::vector<engine::RaycastResult> list;
    return list;
}

bool InputUtil::CheckMouseOnUI() {
    if (isOnUI) return true;
    engine::EventSystem* system = engine::EventSystem::current();
    if (!system) return false;
    const std::size_t touches = engine::Input::TouchCount();
    if (touches == 0) return system->IsPointerOverGameObject();
    for (std::size_t i = 0; i < touches; ++i) {
        if (system->IsPointerOverGameObject(engine::Input::GetTouch(i).fingerId)) return true;
    }
    // Reached only with touches present and none reported over UI; a raycast at the pointer
    // position through the whole event system then decides.
    engine::PointerEventData data;
    data.pressPosition = engine::Input::PointerPosition();
    data.position = data.pressPosition;
    auto& list = m_list();
    list.clear();
    system->RaycastAll(data, list);
    return !list.empty();
}

bool InputUtil::IsPointerOverGameObject(const engine::Canvas* canvas, engine::Vector2 screenPosition) {
    if (isOnUI) return true;
    if (!engine::EventSystem::current() || !canvas) return false;
    auto* raycaster = canvas->GetSceneObject().GetComponent<engine::GraphicRaycaster>();
    // A raycaster that is switched off counts as no hit, even if the canvas has elements there.
    if (!raycaster || !raycaster->IsActiveAndEnabled()) return false;
    engine::PointerEventData data;
    data.position = screenPosition;
    data.pressPosition = screenPosition;
    auto& list = m_list();
    list.clear();
    raycaster->Raycast(data, list);
    return !list.empty();
}

}  // namespace hub

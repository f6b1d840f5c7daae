/*
 * Keeps the list of enabled event systems and lets the last one drive pointer input each frame.
 * Enabling a system appends it and installs a frame hook; the hook hands over to the system's
 * input module only while that system is current. The module calls back for RaycastAll, which
 * gathers hits from the active raycasters and orders them with RaycastComparer, and for the
 * selection, which is kept here.
 */
#include "engine/ui/events/EventSystem.hpp"

#include "engine/core/Player.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/events/BaseRaycaster.hpp"
#include "engine/ui/events/ExecuteEvents.hpp"
#include "engine/ui/events/PointerInputModule.hpp"

#include <algorithm>

namespace engine {

namespace {

// After the input system's own hook, so that this frame's input is in.
constexpr int kAfterInput = 100;

// Enabled systems, oldest first; the last is current. Each leaves in OnDisabled.
std::vector<EventSystem*>& EnabledSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

}  // namespace

bool RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
    const BaseRaycaster* ma = a.module.Get();
    const BaseRaycaster* mb = b.module.Get();
    // Camera and priority keys count only between two live raycasters; hits of the same raycaster
    // are told apart by the keys further down.
    if (ma != mb && ma && mb) {
        const Camera* ca = ma->eventCamera();
        const Camera* cb = mb->eventCamera();
        // Cameras drawn later lie on top.
        if (ca && cb && ca != cb && ca->depth != cb->depth) return ca->depth > cb->depth;
        if (ma->sortOrderPriority() != mb->sortOrderPriority()) return ma->sortOrderPriority() > mb->sortOrderPriority();
        if (ma->renderOrderPriority() != mb->renderOrderPriority()) {
            return ma->renderOrderPriority() > mb->renderOrderPriority();
        }
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    // Up to here the larger value lies on top; distance turns that round, so of two hits at 2 and
    // 5 the one at 2 comes first.
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

EventSystem::EventSystem() : module_(std::make_unique<PointerInputModule>(*this)) {}

// The list holds raw pointers, so a system must not outlive its entry.
EventSystem::~EventSystem() { std::erase(EnabledSystems(), this); }

EventSystem* EventSystem::current() {
    const auto& systems = EnabledSystems();
    return systems.empty() ? nullptr : systems.back();
}

void EventSystem::OnEnabled() {
    // Erasing first keeps a system from being listed twice and moves it to the end, which makes it
    // current.
    std::erase(EnabledSystems(), this);
    EnabledSystems().push_back(this);
    if (Player::Exists()) {
        hook_ = Player::Current().AddHook(FramePhase::Input, kAfterInput, [this] {
            // Tested on each call, not at enabling, so an earlier system takes over again once the
            // later one leaves the list.
            if (current() == this) Process();
        });
    }
}

void EventSystem::OnDisabled() {
    std::erase(EnabledSystems(), this);
    hook_.Reset();
    module_->Clear();
}

void EventSystem::Process() { module_->Process(); }

void EventSystem::SetSelectedGameObject(SceneObject* selected) {
    if (selected_.Get() == selected) return;
    BaseEventData data;
    // The old object is told while it is still the selected one; OnSelect runs after the change.
    // Either side may be null, which Execute ignores.
    ExecuteEvents::Execute(selected_.Get(), data, &DeselectHandler::OnDeselect);
    selected_ = selected;
    ExecuteEvents::Execute(selected, data, &SelectHandler::OnSelect);
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    // Copied: a raycaster may be disabled by what it touches.
    const std::vector<BaseRaycaster*> raycasters(BaseRaycaster::All().begin(), BaseRaycaster::All().end());
    for (BaseRaycaster* raycaster : raycasters) {
        if (raycaster->IsActiveAndEnabled()) raycaster->Raycast(eventData, results);
    }
    // Stable, so full ties keep the order in which the raycasters added them.
    std::stable_sort(results.begin(), results.end(), RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // An id without data, such as a finger already lifted, answers false.
    const PointerEventData* data = module_->Pointer(pointerId);
    return data && data->pointerEnter.IsAlive();
}

}  // namespace engine

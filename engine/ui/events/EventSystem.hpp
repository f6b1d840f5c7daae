#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/HookSlot.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/events/RaycastResult.hpp"

#include <memory>
#include <vector>

namespace engine {

class PointerInputModule;

// Routes pointer input to UI handlers. The player has one current event system (the last one
// enabled; the one before comes back when it goes). Each frame, after the Input phase has
// fed the input state and before the frame steps, the current one runs its pointer input
// module: raycast, then press, release, click, enter, exit, drag, drop and scroll events.
class EventSystem : public Behaviour {
public:
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* current();

    int pixelDragThreshold = 10;

    SceneObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object and selects the new one (their select handlers are told).
    void SetSelectedGameObject(SceneObject* selected);

    // Every raycaster's results under the event's position, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the mouse (-1) or that finger is over an object that a raycaster found.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    PointerInputModule& InputModule() { return *module_; }

    // One pass of pointer processing; the frame hook calls it for the current system.
    void Process();

    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::unique_ptr<PointerInputModule> module_;
    Handle<SceneObject> selected_;
    HookSlot hook_;
};

// The order the event system sorts raycast results in: true when `a` lies over `b`.
bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);

}  // namespace engine

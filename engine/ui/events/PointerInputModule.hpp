#pragma once

#include "engine/math/Vector2.hpp"
#include "engine/ui/events/PointerEventData.hpp"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class EventSystem;
class SceneObject;

// Turns the input state into pointer events: touches by finger id while any finger is down,
// otherwise the mouse (its primary button, pointer id -1). Keeps one event data per pointer
// between frames.
class PointerInputModule {
public:
    explicit PointerInputModule(EventSystem& system) : system_(system) {}

    static constexpr float kDoubleClickSeconds = 0.3f;

    // Reads this frame's input and sends the events.
    void Process();
    // The data of a pointer still known to the module; null when it has none.
    PointerEventData* Pointer(int pointerId) const;
    void Clear() { pointers_.clear(); }

    // Whether moving from `press` to `now` starts a drag.
    static bool ShouldStartDrag(Vector2 press, Vector2 now, float threshold, bool useThreshold);

private:
    struct Frame {
        bool pressed = false;
        bool released = false;
    };
    PointerEventData& Data(int pointerId, Vector2 position, bool& created);
    void ProcessTouches();
    void ProcessMouse();
    void Raycast(PointerEventData& data);
    void ProcessPress(PointerEventData& data, Frame frame, bool isTouch);
    void Press(PointerEventData& data, SceneObject* current, bool isTouch);
    void Release(PointerEventData& data, SceneObject* current, bool isTouch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void ProcessScroll(PointerEventData& data);
    void HandleExitAndEnter(PointerEventData& data, SceneObject* newEnter);

    EventSystem& system_;
    std::map<int, std::shared_ptr<PointerEventData>> pointers_;
    std::vector<RaycastResult> results_;
};

}  // namespace engine

#pragma once

#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/events/RaycastResult.hpp"

#include <memory>
#include <vector>

namespace engine {

class Camera;

// What every UI event carries: whether a handler has used it up.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
    void Reset() { used = false; }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// The state of one pointer (the mouse, pointer ids -1, -2, -3 for its buttons, or a finger by
// its id) as the pointer input module keeps it between frames and hands it to every handler.
class PointerEventData : public BaseEventData, public std::enable_shared_from_this<PointerEventData> {
public:
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;  // moved since the last frame
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    int clickCount = 0;
    float clickTime = 0.0f;  // unscaled seconds of the last press
    bool dragging = false;
    bool useDragThreshold = true;
    bool eligibleForClick = false;

    Handle<SceneObject> pointerEnter;     // the object the pointer is over
    Handle<SceneObject> pointerPress;     // the object that took the press (down or click handler)
    Handle<SceneObject> lastPress;        // the previous press, for counting clicks
    Handle<SceneObject> rawPointerPress;  // the object under the press, handler or not
    Handle<SceneObject> pointerDrag;      // the object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Handle<SceneObject>> hovered;  // every object entered, innermost first

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0.0f; }
    // The cameras of the raycasters that found the current and the pressed object (null for
    // a canvas drawn over the screen).
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;

    // The shared object when the module owns this data, else a copy that scripts may keep.
    std::shared_ptr<PointerEventData> Shared();
};

}  // namespace engine

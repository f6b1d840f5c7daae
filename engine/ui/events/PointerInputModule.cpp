/*
 * Turns the input state of each frame into UI events, for the fingers if there are any and for the
 * mouse otherwise. Each pointer keeps one PointerEventData in pointers_, which is moved, raycast
 * against the scene and then passed through press or release, enter and exit, and drag; the mouse
 * adds scrolling. What Press records there decides who later gets the up, click, drag and drop
 * events, so the steps depend on their order and on data kept between frames.
 */
#include "engine/ui/events/PointerInputModule.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/ExecuteEvents.hpp"

#include <algorithm>

namespace engine {

namespace {

SceneObject* Current(const PointerEventData& data) { return data.pointerCurrentRaycast.gameObject.Get(); }

// The nearest object that both are in (themselves included), or null.
SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    // Climbs from `a` to the first object that also contains `b`; objects in separate trees end
    // with null.
    for (Transform* t = &a->GetTransform(); t; t = t->Parent()) {
        if (b->GetTransform().IsChildOf(*t)) return &t->GetSceneObject();
    }
    return nullptr;
}

}  // namespace

bool PointerInputModule::ShouldStartDrag(Vector2 press, Vector2 now, float threshold, bool useThreshold) {
    if (!useThreshold) return true;
    // Compares squares to spare a root: with a threshold of 10, a move of (6, 8) gives 100 >= 100
    // and starts the drag.
    return (press - now).SqrMagnitude() >= threshold * threshold;
}

PointerEventData* PointerInputModule::Pointer(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

PointerEventData& PointerInputModule::Data(int pointerId, Vector2 position, bool& created) {
    // The lookup inserts an empty slot for an unknown id; `created` tells the caller that there is
    // no earlier position to measure from.
    auto& slot = pointers_[pointerId];
    created = !slot;
    if (created) {
        slot = std::make_shared<PointerEventData>();
        slot->pointerId = pointerId;
        slot->position = position;
    }
    return *slot;
}

void PointerInputModule::Process() {
    // While any finger is down the mouse is not processed at all.
    if (Input::TouchCount() > 0) {
        ProcessTouches();
        return;
    }
    ProcessMouse();
}

void PointerInputModule::Raycast(PointerEventData& data) {
    results_.clear();
    system_.RaycastAll(data, results_);
    // Skips hits whose object has died since the raycast. When none is left, an empty result
    // replaces last frame's hit.
    const auto first = std::find_if(results_.begin(), results_.end(), [](const RaycastResult& r) { return r.gameObject.IsAlive(); });
    data.pointerCurrentRaycast = first == results_.end() ? RaycastResult{} : *first;
}

void PointerInputModule::ProcessTouches() {
    // A finger's data lives from its touch to its lift; the mouse's is dropped meanwhile, as
    // the first finger drives the pointer too.
    if (auto mouse = pointers_.find(-1); mouse != pointers_.end()) {
        // Hovered objects must get their exit before the data that lists them is dropped.
        HandleExitAndEnter(*mouse->second, nullptr);
        pointers_.erase(mouse);
    }
    for (std::size_t i = 0; i < Input::TouchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        bool created = false;
        PointerEventData& data = Data(touch.fingerId, touch.position, created);
        const auto shared = data.Shared();  // keeps it alive while handlers run
        data.Reset();
        // Must come before the position is overwritten. A new finger starts with no movement, not
        // with a jump.
        data.delta = created ? Vector2::zero : touch.position - data.position;
        data.position = touch.position;
        data.scrollDelta = Vector2::zero;
        data.button = InputButton::Left;
        Raycast(data);
        const Frame frame{touch.phase == TouchPhase::Began,
                          touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled};
        ProcessPress(data, frame, true);
        if (frame.released) {
            // Release has already sent the exits; going on to ProcessMove would enter the object
            // under the lifted finger again.
            pointers_.erase(touch.fingerId);
            continue;
        }
        ProcessMove(data);
        ProcessDrag(data);
    }
}

void PointerInputModule::ProcessMouse() {
    const Vector2 position = Input::PointerPosition();
    bool created = false;
    PointerEventData& data = Data(-1, position, created);
    // A second owner, so `data` stays valid even if a handler causes its map entry to go.
    const auto shared = data.Shared();
    data.Reset();
    data.delta = created ? Vector2::zero : position - data.position;
    data.position = position;
    data.scrollDelta = Input::ScrollDelta();
    data.button = InputButton::Left;
    Raycast(data);
    const Frame frame{Input::PrimaryButtonDown(), Input::PrimaryButtonUp()};
    ProcessPress(data, frame, false);
    ProcessMove(data);
    ProcessDrag(data);
    ProcessScroll(data);
}

void PointerInputModule::ProcessPress(PointerEventData& data, Frame frame, bool isTouch) {
    SceneObject* current = Current(data);
    // Both may be set in one frame; pressing first lets a quick tap still end in a click.
    if (frame.pressed) Press(data, current, isTouch);
    if (frame.released) Release(data, current, isTouch);
}

void PointerInputModule::Press(PointerEventData& data, SceneObject* current, bool isTouch) {
    data.eligibleForClick = true;
    // With no movement left, ProcessDrag does nothing in the frame of the press.
    data.delta = Vector2::zero;
    data.dragging = false;
    // Reset before the drag target is told below, so that its handler can turn the threshold off
    // for this press.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    // Pressing elsewhere moves the selection (to nothing when nothing selectable is hit).
    SceneObject* selectable = ExecuteEvents::GetEventHandler<SelectHandler>(current);
    if (selectable != system_.currentSelectedGameObject()) system_.SetSelectedGameObject(selectable);

    // A finger may not have entered anything yet, so the enter events go out before the down
    // event.
    if (isTouch && data.pointerEnter.Get() != current) HandleExitAndEnter(data, current);

    SceneObject* pressed = ExecuteEvents::ExecuteHierarchy(current, data, &PointerDownHandler::OnPointerDown);
    // With no down handler, the nearest click handler is remembered instead, so that Release can
    // still match the click to it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<PointerClickHandler>(current);

    const auto now = static_cast<float>(Time::UnscaledTimeSinceStart());
    // Counts on only when the same object is pressed again soon enough: three quick presses give
    // 1, 2, 3, and a late one or another object starts again at 1.
    if (pressed && data.lastPress.Get() == pressed && now - data.clickTime < kDoubleClickSeconds) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = current;

    SceneObject* drag = ExecuteEvents::GetEventHandler<DragHandler>(current);
    // Stored before the call below, so the handler already sees itself as the drag target.
    data.pointerDrag = drag;
    if (drag) ExecuteEvents::Execute(drag, data, &InitializePotentialDragHandler::OnInitializePotentialDrag);
}

void PointerInputModule::Release(PointerEventData& data, SceneObject* current, bool isTouch) {
    SceneObject* pressed = data.pointerPress.Get();
    ExecuteEvents::Execute(pressed, data, &PointerUpHandler::OnPointerUp);

    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<PointerClickHandler>(current);
    // A click needs the press and the release to lead to the same object. If a child took the down
    // event and only its parent handles clicks, the two differ and no click is sent.
    if (pressed && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute(pressed, data, &PointerClickHandler::OnPointerClick);
    } else if (data.pointerDrag.IsAlive() && data.dragging) {
        // The drop goes to what lies under the pointer, not to the dragged object, and comes
        // before OnEndDrag while pointerDrag is still set.
        ExecuteEvents::ExecuteHierarchy(current, data, &DropHandler::OnDrop);
    }
    data.eligibleForClick = false;
    // Kept for the next press to count clicks against; if the pressed object has died, the earlier
    // one stays.
    data.lastPress = data.pointerPress.IsAlive() ? data.pointerPress : data.lastPress;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;

    // The handler still sees `dragging` set; the drag state is cleared only afterwards.
    if (data.dragging) ExecuteEvents::Execute(data.pointerDrag.Get(), data, &EndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;

    if (isTouch) {
        // The finger is gone: it leaves whatever it was over.
        HandleExitAndEnter(data, nullptr);
    } else if (current != data.pointerEnter.Get()) {
        // The enter and exit that a drag held back happen now.
        HandleExitAndEnter(data, nullptr);
        // As the call before left everything, the whole chain is entered anew, parents shared with
        // the old object included.
        HandleExitAndEnter(data, current);
    }
}

void PointerInputModule::ProcessMove(PointerEventData& data) { HandleExitAndEnter(data, Current(data)); }

void PointerInputModule::ProcessDrag(PointerEventData& data) {
    SceneObject* drag = data.pointerDrag.Get();
    // A pointer at rest sends no drag events, even in the middle of a drag.
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position,
                                          static_cast<float>(system_.pixelDragThreshold), data.useDragThreshold)) {
        // OnBeginDrag runs before `dragging` is set, and the first OnDrag follows in the same
        // frame.
        ExecuteEvents::Execute(drag, data, &BeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // A drag is no click: the pressed object, if another one, is released now.
    if (data.pointerPress.Get() != data.pointerDrag.Get()) {
        ExecuteEvents::Execute(data.pointerPress.Get(), data, &PointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // An object that is both pressed and dragged keeps its press and gets OnPointerUp at the
    // release, but no click.
    data.eligibleForClick = false;
    // Read from the handle again, since the handlers above may have destroyed the object.
    ExecuteEvents::Execute(data.pointerDrag.Get(), data, &DragHandler::OnDrag);
}

void PointerInputModule::ProcessScroll(PointerEventData& data) {
    if (!data.IsScrolling()) return;
    ExecuteEvents::ExecuteHierarchy(Current(data), data, &ScrollHandler::OnScroll);
}

void PointerInputModule::HandleExitAndEnter(PointerEventData& data, SceneObject* newEnter) {
    // Nothing entered, or nothing was: leave the whole chain.
    if (!newEnter || !data.pointerEnter.IsAlive()) {
        // Works on a copy, because a handler may change the list while it is being walked.
        const auto hovered = data.hovered;
        for (const auto& object : hovered) ExecuteEvents::Execute(object.Get(), data, &PointerExitHandler::OnPointerExit);
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.Get() == newEnter) return;

    // Objects that contain both the old and the new target are told nothing. Moving from A to B
    // inside one panel exits A and enters B; moving from the panel onto A only enters A. Without a
    // common object both chains are walked to the top.
    SceneObject* root = CommonRoot(data.pointerEnter.Get(), newEnter);
    if (SceneObject* old = data.pointerEnter.Get()) {
        for (Transform* t = &old->GetTransform(); t && &t->GetSceneObject() != root; t = t->Parent()) {
            SceneObject* object = &t->GetSceneObject();
            ExecuteEvents::Execute(object, data, &PointerExitHandler::OnPointerExit);
            std::erase(data.hovered, Handle<SceneObject>(object));
        }
    }
    // Set between the two walks: exit handlers still see the old object, enter handlers the new
    // one.
    data.pointerEnter = newEnter;
    // The chain is gathered before any handler runs, so one that moves objects to another parent
    // does not change who is told.
    std::vector<SceneObject*> entered;
    for (Transform* t = &newEnter->GetTransform(); t && &t->GetSceneObject() != root; t = t->Parent()) {
        entered.push_back(&t->GetSceneObject());
    }
    for (SceneObject* object : entered) {
        ExecuteEvents::Execute(object, data, &PointerEnterHandler::OnPointerEnter);
        data.hovered.emplace_back(object);
    }
}

}  // namespace engine

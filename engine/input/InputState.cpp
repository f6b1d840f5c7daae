/*
 * Folds input events into one frame's picture of the pointer, touches, keys, scroll and text.
 * Apply sorts events by kind; touches go through TouchBegan and TouchChanged, which drive the same
 * PressPrimary and ReleasePrimary as pointer events. BeginFrame has to run before a frame's events
 * are applied, since it wipes the one-frame edges and keeps what is still held.
 */
#include "engine/input/InputState.hpp"

#include <algorithm>

namespace engine {

void InputState::BeginFrame() {
    primaryDown_ = false;
    primaryUp_ = false;
    keysDown_.clear();
    keysUp_.clear();
    scroll_ = Vector2::zero;
    typed_.clear();
    // A lifted or canceled touch stays listed for the frame it ended in and goes here, one frame
    // later, so readers get to see its last phase.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& touch : touches_) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = Vector2::zero;
    }
}

// Held keys and buttons are forgotten without an up edge, and multi-touch goes back on, its
// default.
void InputState::Reset() { *this = InputState(); }

bool InputState::Has(const std::set<std::string, std::less<>>& keys, std::string_view key) {
    return keys.find(key) != keys.end();
}

Touch* InputState::FindTouch(int finger) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [finger](const Touch& t) { return t.fingerId == finger; });
    return it == touches_.end() ? nullptr : &*it;
}

void InputState::PressPrimary(std::optional<Vector2> at) {
    if (at) pointer_ = *at;
    // A repeated press may move the pointer but makes no second down edge. A press and release
    // within one frame leave down and up both true and held false.
    if (primaryHeld_) return;
    primaryDown_ = true;
    primaryHeld_ = true;
}

void InputState::ReleasePrimary(std::optional<Vector2> at) {
    if (at) pointer_ = *at;
    if (!primaryHeld_) return;
    primaryHeld_ = false;
    primaryUp_ = true;
}

bool InputState::TouchBegan(const InputEvent& event, std::string& problem) {
    if (!event.position) {
        problem = "a touch begins at a position";
        return false;
    }
    if (Touch* existing = FindTouch(event.finger); existing && existing->phase != TouchPhase::Ended &&
                                                   existing->phase != TouchPhase::Canceled) {
        problem = "finger " + std::to_string(event.finger) + " is already down";
        return false;
    }
    // A finger that lifted and touched down again within one frame is one new touch.
    std::erase_if(touches_, [&](const Touch& t) { return t.fingerId == event.finger; });
    if (!multiTouch_ && !touches_.empty()) {
        ignoredFingers_.insert(event.finger);  // not an error: the switch says so
        return true;
    }
    touches_.push_back({event.finger, *event.position, Vector2::zero, TouchPhase::Began});
    // The first finger takes the pointer. When it lifts, fingers already down do not inherit it;
    // the next one to touch down does.
    if (!primaryFinger_) {
        primaryFinger_ = event.finger;
        PressPrimary(event.position);
    }
    return true;
}

bool InputState::TouchChanged(const InputEvent& event, std::string& problem) {
    // Ignored fingers have no entry in touches_, so they must be caught before the lookup reports
    // them as not down.
    if (ignoredFingers_.contains(event.finger)) {
        if (event.kind != InputKind::TouchMoved) ignoredFingers_.erase(event.finger);
        return true;
    }
    Touch* touch = FindTouch(event.finger);
    if (!touch || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
        problem = "finger " + std::to_string(event.finger) + " is not down";
        return false;
    }
    if (event.position) {
        // Moves within a frame add up: x going 10, 13, 18 gives a delta of 3 + 5 = 8. The old
        // position is needed here, so it is overwritten afterwards.
        touch->deltaPosition += *event.position - touch->position;
        touch->position = *event.position;
    }
    const bool primary = primaryFinger_ == event.finger;
    if (event.kind == InputKind::TouchMoved) {
        // A touch that began this frame keeps Began even if it also moves; otherwise its start
        // would go unseen.
        if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
        if (primary) pointer_ = touch->position;
        return true;
    }
    touch->phase = event.kind == InputKind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
    if (primary) {
        primaryFinger_.reset();
        ReleasePrimary(touch->position);
    }
    return true;
}

void InputState::KeyChanged(const InputEvent& event) {
    if (event.kind == InputKind::KeyDown) {
        // A repeated key-down for a held key inserts nothing and so makes no new edge.
        if (keysHeld_.insert(event.key).second) keysDown_.insert(event.key);
    } else if (keysHeld_.erase(event.key) > 0) {
        keysUp_.insert(event.key);
    }
}

bool InputState::Apply(const InputEvent& event, std::string& problem) {
    switch (event.kind) {
        case InputKind::PointerDown: PressPrimary(event.position); return true;
        case InputKind::PointerUp: ReleasePrimary(event.position); return true;
        case InputKind::PointerMove:
            if (event.position) pointer_ = *event.position;
            return true;
        case InputKind::TouchBegan: return TouchBegan(event, problem);
        case InputKind::TouchMoved:
        case InputKind::TouchEnded:
        case InputKind::TouchCanceled: return TouchChanged(event, problem);
        case InputKind::KeyDown:
        case InputKind::KeyUp:
            if (event.key.empty()) {
                problem = "a key event names its key";
                return false;
            }
            KeyChanged(event);
            return true;
        case InputKind::Scroll:
            scroll_ += event.delta;
            return true;
        case InputKind::Text:
            typed_ += event.text;
            return true;
    }
    problem = "unknown kind of input";
    return false;
}

}  // namespace engine

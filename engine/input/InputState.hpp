#pragma once

#include "engine/input/InputEvent.hpp"
#include "engine/input/Touch.hpp"
#include "engine/math/Vector2.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the user is doing this frame: the pointer and its primary button, the fingers on the
// screen and the keys. The first finger down also moves the pointer and holds its button, as a
// touch screen's pointer does. Events change it; BeginFrame turns this frame's edges (down, up,
// began, ended) into the next frame's steady state.
class InputState {
public:
    void BeginFrame();
    // False, with the reason, for an event that does not fit (a finger that is not down).
    bool Apply(const InputEvent& event, std::string& problem);
    void Reset();

    Vector2 PointerPosition() const { return pointer_; }
    bool PrimaryDown() const { return primaryDown_; }  // went down this frame
    bool PrimaryHeld() const { return primaryHeld_; }
    bool PrimaryUp() const { return primaryUp_; }      // came up this frame

    const std::vector<Touch>& Touches() const { return touches_; }
    std::size_t TouchCount() const { return touches_.size(); }

    // What scrolled and what was typed this frame (summed, in arrival order).
    Vector2 ScrollDelta() const { return scroll_; }
    const std::string& TypedText() const { return typed_; }

    bool KeyDown(std::string_view key) const { return Has(keysDown_, key); }
    bool KeyHeld(std::string_view key) const { return Has(keysHeld_, key); }
    bool KeyUp(std::string_view key) const { return Has(keysUp_, key); }

    // With multi-touch off only the first finger counts; others are ignored until it lifts.
    bool MultiTouchEnabled() const { return multiTouch_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

private:
    static bool Has(const std::set<std::string, std::less<>>& keys, std::string_view key);
    Touch* FindTouch(int finger);
    bool TouchBegan(const InputEvent& event, std::string& problem);
    bool TouchChanged(const InputEvent& event, std::string& problem);
    void PressPrimary(std::optional<Vector2> at);
    void ReleasePrimary(std::optional<Vector2> at);
    void KeyChanged(const InputEvent& event);

    Vector2 pointer_;
    bool primaryDown_ = false;
    bool primaryHeld_ = false;
    bool primaryUp_ = false;
    std::vector<Touch> touches_;
    std::optional<int> primaryFinger_;  // the finger that drives the pointer
    std::set<int> ignoredFingers_;      // fingers that began while multi-touch was off
    std::set<std::string, std::less<>> keysDown_, keysHeld_, keysUp_;
    Vector2 scroll_;
    std::string typed_;
    bool multiTouch_ = true;
};

}  // namespace engine
